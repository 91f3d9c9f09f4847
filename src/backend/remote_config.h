#pragma once
// Obtains the remote configuration: asks the backend which configuration file applies, downloads it, and
// falls back in this order to the proxy, to the copy saved from the last load ("save.bin") and to the
// default shipped in StreamingAssets/Config/data.bin. Delivers exactly one GameConfig per load (none only
// when even the shipped default cannot be read). The sequences run on the caller's component.

#include <functional>
#include <string>

#include "backend/backend_request.h"
#include "backend/game_config.h"
#include "platform/engine/coroutine.h"

namespace Quorbel {
class GameInfo;
}

namespace Quorbel::SDK {

class RemoteConfig {
public:
    using ConfigCallback = std::function<void(GameConfig)>;
    static constexpr const char* CONFIG_FILE = "save.bin";
    // Appended to the backend's base URL; the configuration's own URL follows, unencoded.
    static constexpr const char* PROXY_PATH = "game/proxy?link=";
    static constexpr const char* SHIPPED_CONFIG = "Config/data.bin";
    // A configuration file is small; a download that takes longer than this is abandoned.
    static constexpr int CONFIG_DOWNLOAD_TIMEOUT = 10;

    static RemoteConfig* Instance();

    // Loads a configuration and hands it to `callbackRes`. Ends at once while another load runs.
    Engine::Co StartLoadingConfig(const GameInfo* gameInfo, ConfigCallback callbackRes);
    // Loads only while no online configuration has been used in this run.
    Engine::Co StartCheckingNewConfig(const GameInfo* gameInfo, ConfigCallback callbackRes);

    Engine::Co LoadOnlineConfig(std::string url, ConfigCallback callbackRes, bool forceLoadDefault);
    Engine::Co RetryingWithProxyURL(std::string URL, std::function<void(const std::string&)> callbackDone);
    Engine::Co LoadOfflineConfig(ConfigCallback callbackRes, bool forceLoadDefault);
    Engine::Co LoadStreamingAssetConfig(ConfigCallback callbackRes);

    bool IsOnlineConfigLoaded() const { return isOnlineConfigLoaded; }
    bool IsRequestingConfig() const { return isRequestingConfig; }

private:
    bool isOnlineConfigLoaded = false;
    bool isRequestingConfig = false;
    std::string proxyUrl;  // base URL + PROXY_PATH of the backend last asked
};

}  // namespace Quorbel::SDK
