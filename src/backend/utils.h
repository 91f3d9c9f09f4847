#pragma once
// The backend kit's file, digest and request helpers (static, stateless).
// Record-file and JSON templates are in record_io.h; the streaming-asset sequences in streaming_assets.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core_utils.h"

namespace Engine {
class WebRequest;
}

namespace Quorbel {

// One helper class for the game: the core half (sequences, dates, geometry) and the kit's half here.
class Utils : public CoreUtils {
public:
    // The request envelope of every backend call: method, optional token header, optional JSON body,
    // buffering handler, time-out. Not sent.
    static std::unique_ptr<Engine::WebRequest> GetRequest(const std::string& URL, const std::string& method,
                                                          const std::string* token,
                                                          const std::vector<std::uint8_t>* bodyRaw,
                                                          int timeout);

    static std::string EncodeBase64(const std::string& content);
    // Text of the decoded bytes; "" when `encodeStr` is not Base64.
    static std::string DecodeBase64(const std::string& encodeStr);
    // MD5 as 32 lower-case hexadecimal digits.
    static std::string EncodeMd5(const std::string& content);
    static std::string GetMD5(const std::string& filePath);

    // The persistent-data folder, and a file name joined to it.
    static std::string PersistentDataPath();
    static std::string PersistentPath(const std::string& fileName);

    static bool IsSaveFileExist(const std::string& fileName);
    // False when absent (nothing logged) or when deletion fails (logged).
    static bool DeleteSaveFile(const std::string& fileName);
    // Whole file as text; "" when it does not exist.
    static std::string LoadTextFile(const std::string& dataPath);
    // Whole file as bytes; nothing when it does not exist.
    static std::optional<std::vector<std::uint8_t>> LoadDataFile(const std::string& dataPath);
};

}  // namespace Quorbel
