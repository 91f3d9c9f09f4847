/*
 * Passes its calls straight on to the phone services, with the argument unchanged, and returns
 * their answer as it comes; nothing is cached, converted or checked on the way.
 */
#include "backend/quorbel_sdk.h"

#include "platform/phone/phone_services.h"

namespace Quorbel::SDK {

bool QuorbelSDK::IsInternetConnected() {
    return Engine::Phone::IsInternetReachable();
}

std::string QuorbelSDK::GetCountryCode() {
    return Engine::Phone::CountryCode();
}

bool QuorbelSDK::IsAppInstalled(const std::string& bundleID) {
    return Engine::Phone::IsAppInstalled(bundleID);
}

void QuorbelSDK::ShowToast(const std::string& message) {
    Engine::Phone::ShowToast(message);
}

std::string QuorbelSDK::PackageIdentifier() {
    return Engine::Phone::PackageIdentifier();
}

}  // namespace Quorbel::SDK
