/*
 * Starts from the current phone settings, overlays the flags and GameInfo's values, applies the
 * result with one Configure call, and then sets the network switch from the final offline value.
 */
#include "backend/kit_setup.h"

#include "backend/game_info.h"
#include "platform/engine/application.h"
#include "platform/net/web_request.h"
#include "platform/phone/phone_services.h"

namespace Quorbel {

GameInfo* ConfigureBackendKit(const KitOptions& options) {
    GameInfo* info = GameInfo::Load();
    Engine::Phone::PhoneSettings phone = Engine::Phone::Settings();
    phone.offline = options.offline;
    phone.headless = options.headless;
    phone.dataPath = Engine::Application::persistentDataPath();
    if (info) {
        if (!options.backendUrl.empty()) info->SetBaseUrl(options.backendUrl);
        // Tested after the override, so --backend alone can keep a run online; with no address
        // left, the run goes offline even without --offline.
        if (info->BaseUrl().empty()) phone.offline = true;
        phone.packageIdentifier = info->bundleId;
        Engine::Application::version = info->buildVersion;
        Engine::Application::identifier = info->bundleId;
    }
    Engine::Phone::Configure(phone);
    // Offline means no connection at all, whoever asks (the ad layer's impressions, cross-promotion).
    Engine::WebRequest::SetNetworkOff(phone.offline);
    return info;
}

}  // namespace Quorbel
