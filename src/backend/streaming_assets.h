#pragma once
// Timed sequences that read shipped files through web requests (file:// URLs below the streaming-assets
// folder) and download pictures. Each sends one request, waits for it on the main thread, calls its
// callback at most once and ends; errors are caught and logged, never raised to the caller.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/net/download_handler.h"

namespace Quorbel::StreamingAssets {

// The full path of a file below the streaming-assets folder.
std::string FullPath(const std::string& relativePath);

// The file's text (whatever the request holds when the file is missing: "").
Engine::Co GetStreamingAssetText(std::string dataPath, std::function<void(const std::string&)> callback);
// The file's bytes (empty when missing).
Engine::Co GetStreamingAssetData(std::string dataPath,
                                 std::function<void(const std::vector<std::uint8_t>&)> callback);
// The bytes of a full path or URL, used unchanged; the caller decodes them.
Engine::Co GetDataFromUrl(std::string url, std::function<void(const std::vector<std::uint8_t>&)> callback);
// Downloads a picture; the callback runs only when it arrived and decoded.
Engine::Co GetTextureFromURL(std::string url, std::function<void(const Engine::ImageData&)> callback);

}  // namespace Quorbel::StreamingAssets
