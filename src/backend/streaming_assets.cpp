/*
 * Turns a path or address into a URL, sends one web request and resumes the coroutine once it is
 * done. The text and byte readers hand over whatever the request holds, without looking at its
 * result, so the callback has to judge the content; only the picture loader checks for success
 * first. Callbacks run inside a try block, which means an exception from a decoder ends in the log
 * and not in the awaiting coroutine.
 */
#include "backend/streaming_assets.h"

#include <exception>
#include <filesystem>

#include "backend/kit_log.h"
#include "platform/engine/application.h"
#include "platform/net/web_request.h"

namespace Quorbel::StreamingAssets {

namespace {
std::string UrlFor(const std::string& pathOrUrl) {
    return pathOrUrl.find("://") == std::string::npos ? Engine::FileUrl(pathOrUrl) : pathOrUrl;
}
}  // namespace

// An absolute argument replaces the folder instead of being appended, as the path operator defines
// it.
std::string FullPath(const std::string& relativePath) {
    return (std::filesystem::path(Engine::Application::streamingAssetsPath()) / relativePath).string();
}

Engine::Co GetStreamingAssetText(std::string dataPath, std::function<void(const std::string&)> callback) {
    auto request = Engine::WebRequest::Get(UrlFor(FullPath(dataPath)));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    try {
        if (callback) callback(request->text());
    } catch (const std::exception& e) {
        KitLog::Error(e.what());
    }
}

Engine::Co GetStreamingAssetData(std::string dataPath,
                                 std::function<void(const std::vector<std::uint8_t>&)> callback) {
    co_await GetDataFromUrl(FullPath(dataPath), std::move(callback));
}

// The parameters are taken by value, because the coroutine outlives the caller's temporaries while
// it waits.
Engine::Co GetDataFromUrl(std::string url, std::function<void(const std::vector<std::uint8_t>&)> callback) {
    auto request = Engine::WebRequest::Get(UrlFor(url));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    try {
        if (callback) callback(request->data());
    } catch (const std::exception& e) {
        KitLog::Error(e.what());
    }
}

Engine::Co GetTextureFromURL(std::string url, std::function<void(const Engine::ImageData&)> callback) {
    auto request = std::make_unique<Engine::WebRequest>(UrlFor(url));
    auto handler = std::make_unique<Engine::DownloadHandlerTexture>();
    // The request takes ownership of the handler on the next line, so this plain pointer is valid
    // only as long as the request lives, which is until the coroutine ends.
    auto* texture = handler.get();
    request->SetDownloadHandler(std::move(handler));
    request->timeout = 30;
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    if (request->result() != Engine::WebRequest::Result::SUCCESS) {
        KitLog::Error("[Load Texture Error]" + request->error());
        co_return;
    }
    // A transfer can succeed and still bring something that is not a picture; then there is no
    // texture to hand over.
    if (!texture->texture()) {
        KitLog::Error("[Load Texture Error]not an image: " + url);
        co_return;
    }
    try {
        if (callback) callback(*texture->texture());
    } catch (const std::exception& e) {
        KitLog::Error(e.what());
    }
}

}  // namespace Quorbel::StreamingAssets
