#pragma once
// The build's description of itself towards the backend: where the backend is, its API paths, the access
// token, SDK keys, the package identifier and the build number and version. Loaded from
// assets/Data/GameInfo.json; the code only reads it (apart from the --backend override at start).
//
// The token is a secret: nothing in the game logs or shows it.

#include <string>

#include "platform/engine/data_asset.h"

namespace Quorbel {

class GameInfo : public Engine::DataAsset {
public:
    std::string apiURL;            // backend base URL, Base64-encoded, ending with "/"; empty: no backend
    std::string remoteConfigAPI;   // configuration link request
    std::string trackingEventAPI;  // tracking batches
    std::string playerAuthAPI;     // user-identifier request
    std::string adAnalyticsAppKey;
    std::string quorbelToken;  // sent as "Quorbel-Token"
    std::string buildNumber;   // decimal text
    std::string buildVersion;
    std::string bundleId;              // the app's package identifier
    std::string attributionAPIKey;     // install-attribution SDK key
    std::string pushPlatform = "fcm";  // push service named in the push registration
    std::string secondaryAdAppId;      // secondary ad network's application identifier

    void Serialize(Engine::Fields& f) override;

    // The decoded base URL (ends with "/"), or empty when the build names no backend.
    std::string BaseUrl() const;
    // Points the build at another backend (the --backend flag); a missing trailing "/" is added.
    void SetBaseUrl(const std::string& url);
    // The shipped asset, or nullptr (with an error line) when it is missing.
    static GameInfo* Load();
};

}  // namespace Quorbel
