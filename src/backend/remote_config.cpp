/*
 * Chains coroutines that look for a usable GameConfig and hand it to the callback.
 * StartLoadingConfig asks the backend for a link; a new link goes to LoadOnlineConfig, with
 * RetryingWithProxyURL as its second try, and other outcomes go to LoadOfflineConfig, which turns
 * to LoadStreamingAssetConfig when no saved copy will do. The link is stored only after its file
 * was written and is cleared when the shipped default takes over, which lets an unchanged link
 * skip the download.
 */
#include "backend/remote_config.h"

#include <exception>

#include "backend/backend_records.h"
#include "backend/device_info.h"
#include "backend/game_info.h"
#include "backend/kit_log.h"
#include "backend/record_io.h"
#include "backend/streaming_assets.h"
#include "base/offline_data.h"
#include "base/save_string.h"
#include "base/singleton.h"
#include "platform/net/web_request.h"
#include "platform/storage/json_depth.h"

namespace Quorbel::SDK {

namespace {
constexpr const char* TAG = "[RemoteConfig]";

// Whether a link reply reads: a JSON object whose "message" is a text (empty when no configuration applies).
bool IsLinkReply(const std::string& text) {
    // Parsed twice: the first pass insists on a textual "message", and the second proves that
    // ResponseData reads from the same text, so the caller can convert it outside a try block.
    try {
        auto j = Engine::JsonDepth::Parse(text);
        auto it = j.is_object() ? j.find("message") : j.end();
        if (it == j.end() || !it->is_string()) return false;
        Json::FromJsonText<ResponseData>(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int ParseBuildNumber(const std::string& text) {
    try {
        // stoi reads leading digits, so "57-rc" gives 57; text without a number, or one too large
        // for int, gives 0.
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

RemoteConfig* RemoteConfig::Instance() {
    return Utilities::Singleton<RemoteConfig>::Instance();
}

Engine::Co RemoteConfig::StartCheckingNewConfig(const GameInfo* gameInfo, ConfigCallback callbackRes) {
    if (isOnlineConfigLoaded) co_return;
    co_await StartLoadingConfig(gameInfo, std::move(callbackRes));
}

Engine::Co RemoteConfig::StartLoadingConfig(const GameInfo* gameInfo, ConfigCallback callbackRes) {
    if (isRequestingConfig) co_return;
    if (!gameInfo) {
        KitLog::Error("No GameInfo for the configuration request", TAG);
        co_await LoadOfflineConfig(std::move(callbackRes), false);
        co_return;
    }
    isRequestingConfig = true;
    BackendTarget target = BackendTarget::From(*gameInfo);
    proxyUrl = target.baseUrl + PROXY_PATH;
    // True when the stored build number differs from the running one, say "41" against "42", or
    // none is stored. If the online path fails, the saved copy is then passed over for the shipped
    // default.
    bool forceLoadDefault = OfflineData::GetString(SaveString::BUILD_NUMBER, "") != gameInfo->buildNumber;

    DeviceInfo* device = DeviceInfo::Instance();
    RemoteConfigRequestInfo body;
    body.bundleId = target.bundleId;
    body.qbUid = device->QBUID();
    body.platform = device->Platform();
    body.buildNumber = ParseBuildNumber(gameInfo->buildNumber);

    auto request =
        BackendRequest::Post(target, gameInfo->remoteConfigAPI, GetBodyRawFromSerializeClass(body));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });

    if (BackendRequest::Failed(*request)) {
        KitLog::Error("Error: " + request->error());
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    } else if (request->responseCode() == 200 && !IsLinkReply(request->text())) {
        // An empty or malformed answer is a failure like any other, not a word that no configuration
        // applies: the configuration held stays.
        KitLog::Error(
            "The configuration request got an unreadable answer: \"" + request->text().substr(0, 80) + "\"",
            TAG);
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    } else if (request->responseCode() == 200) {
        ResponseData reply = Json::FromJsonText<ResponseData>(request->text());
        std::string saved = OfflineData::GetString(SaveString::CONFIG_URL, "");
        // The link comes from the network, so only a web address counts as one: a file:// link would read,
        // save and keep a local file as the configuration.
        bool namesUrl = Engine::IsWebUrl(reply.message);
        if (!namesUrl && reply.message.find("://") != std::string::npos)
            KitLog::Error("Refused a configuration link that is not http(s): " + reply.message, TAG);
        if (namesUrl && reply.message != saved) {
            co_await LoadOnlineConfig(reply.message, callbackRes, forceLoadDefault);
        } else {
            // Counts as loaded without a download: the backend has answered, so
            // StartCheckingNewConfig need not ask again.
            isOnlineConfigLoaded = true;
            // No URL: the backend has nothing for us but the default. The saved URL: what we hold is current.
            co_await LoadOfflineConfig(callbackRes, !namesUrl);
        }
    } else {
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    }
    request.reset();
    co_await Engine::NextFrame();
    // Cleared a frame after delivery, so a load started from within the callback still finds this
    // one running and ends at once.
    isRequestingConfig = false;
}

Engine::Co RemoteConfig::LoadOnlineConfig(std::string url, ConfigCallback callbackRes,
                                          bool forceLoadDefault) {
    auto request = Engine::WebRequest::Get(url);
    request->timeout = CONFIG_DOWNLOAD_TIMEOUT;
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    std::string result;
    if (request->result() != Engine::WebRequest::Result::SUCCESS) {
        KitLog::Error("Error: " + request->error() + " - url: " + url);
        // The lambda may write to the local result because this frame waits for the retry to end.
        // A failed retry passes "", which the test below treats like an empty download.
        co_await RetryingWithProxyURL(url, [&](const std::string& text) { result = text; });
    } else {
        result = request->text();
    }
    if (result.empty()) {
        co_await LoadOfflineConfig(std::move(callbackRes), forceLoadDefault);
        co_return;
    }
    // A catch handler cannot contain co_await, so the flag carries the failure out and the
    // fallback is awaited afterwards.
    bool failed = false;
    try {
        GameConfig config = GameConfigFromJson(result);
        // If the write fails, the older file is removed too, so a later offline load does not
        // deliver an outdated configuration; this run still gets the downloaded one.
        if (SaveFile(config, CONFIG_FILE)) {
            OfflineData::SetString(SaveString::CONFIG_URL, url);
        } else {
            Utils::DeleteSaveFile(CONFIG_FILE);
        }
        isOnlineConfigLoaded = true;
        if (callbackRes) callbackRes(config);
    } catch (const std::exception& e) {
        KitLog::Error(e.what(), TAG);
        failed = true;
    }
    if (failed) {
        isOnlineConfigLoaded = false;
        co_await LoadOfflineConfig(std::move(callbackRes), forceLoadDefault);
    }
}

Engine::Co RemoteConfig::RetryingWithProxyURL(std::string URL,
                                              std::function<void(const std::string&)> callbackDone) {
    // proxyUrl is filled in by StartLoadingConfig; before that it is empty and this would just
    // request the plain URL again.
    auto request = Engine::WebRequest::Get(proxyUrl + URL);
    request->timeout = CONFIG_DOWNLOAD_TIMEOUT;
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });
    if (request->result() != Engine::WebRequest::Result::SUCCESS) {
        KitLog::Error(request->error(), "[ProxyRetry-RemoteConfig]");
        if (callbackDone) callbackDone("");
    } else if (callbackDone) {
        callbackDone(request->text());
    }
}

Engine::Co RemoteConfig::LoadOfflineConfig(ConfigCallback callbackRes, bool forceLoadDefault) {
    if (!forceLoadDefault && Utils::IsSaveFileExist(CONFIG_FILE)) {
        bool loaded = false;
        GameConfig config;
        try {
            config = LoadFile<GameConfig>(CONFIG_FILE);
            loaded = true;
        } catch (const std::exception& e) {
            KitLog::Error(e.what());
            // A file that does not decode would fail at the next load as well; with it gone,
            // control falls through to the shipped default, which saves a new one.
            Utils::DeleteSaveFile(CONFIG_FILE);
        }
        if (loaded) {
            // Kept apart from the read above, so an exception from the callback does not delete a
            // good file or bring in the default.
            try {
                if (callbackRes) callbackRes(config);
            } catch (const std::exception& e) {
                KitLog::Error(e.what(), TAG);
            }
            co_await Engine::NextFrame();
            co_return;
        }
    }
    co_await LoadStreamingAssetConfig(std::move(callbackRes));
}

Engine::Co RemoteConfig::LoadStreamingAssetConfig(ConfigCallback callbackRes) {
    bool decoded = false;
    GameConfig config;
    co_await StreamingAssets::GetDataFromUrl(
        StreamingAssets::FullPath(SHIPPED_CONFIG), [&](const std::vector<std::uint8_t>& bytes) {
            // If decoding throws, GetDataFromUrl logs it, decoded stays false and the sequence
            // ends without calling callbackRes.
            config = ConvertByteArrayToSerializeObject<GameConfig>(bytes);
            decoded = true;
        });
    if (!decoded) co_return;
    try {
        if (callbackRes) callbackRes(config);
    } catch (const std::exception& e) {
        KitLog::Error(e.what(), TAG);
    }
    if (!SaveFile(config, CONFIG_FILE)) Utils::DeleteSaveFile(CONFIG_FILE);
    // With the link cleared, the next web address the backend names no longer matches the stored
    // one and is downloaded.
    OfflineData::SetString(SaveString::CONFIG_URL, "");
}

}  // namespace Quorbel::SDK
