/*
 * Maps the GameInfo asset's fields to their JSON keys and hides the Base64 form of the backend
 * address: BaseUrl decodes it and SetBaseUrl encodes a replacement.
 */
#include "backend/game_info.h"

#include "backend/utils.h"
#include "platform/engine/fields.h"
#include "platform/engine/registry.h"

namespace Quorbel {

QUARTET_DATA_ASSET(GameInfo, "GameInfo");

void GameInfo::Serialize(Engine::Fields& f) {
    // The keys must match those in the shipped asset.
    f("apiURL", apiURL);
    f("remoteConfigAPI", remoteConfigAPI);
    f("trackingEventAPI", trackingEventAPI);
    f("playerAuthAPI", playerAuthAPI);
    f("adAnalyticsAppKey", adAnalyticsAppKey);
    f("quorbelToken", quorbelToken);
    f("buildNumber", buildNumber);
    f("buildVersion", buildVersion);
    f("bundleId", bundleId);
    f("attributionAPIKey", attributionAPIKey);
    f("pushPlatform", pushPlatform);
    f("secondaryAdAppId", secondaryAdAppId);
}

std::string GameInfo::BaseUrl() const {
    return Utils::DecodeBase64(apiURL);
}

void GameInfo::SetBaseUrl(const std::string& url) {
    std::string u = url;
    // "host/api" becomes "host/api/", and an empty address becomes "/".
    if (u.empty() || u.back() != '/') u += '/';
    apiURL = Utils::EncodeBase64(u);
}

GameInfo* GameInfo::Load() {
    return Engine::Assets::Load<GameInfo>("GameInfo");
}

}  // namespace Quorbel
