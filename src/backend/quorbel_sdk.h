#pragma once
// The kit's facade over the phone's operating system: reachability, country, installed apps, toasts and
// the kit's version. Static and stateless; answered by the platform's phone services.

#include <string>

namespace Quorbel::SDK {

class QuorbelSDK {
public:
    static bool IsInternetConnected();
    // The country of the device's locale as the phone reports it (not upper-cased here).
    static std::string GetCountryCode();
    static bool IsAppInstalled(const std::string& bundleID);
    static void ShowToast(const std::string& message);
    static std::string GetVersion() { return "0.1.5"; }
    static std::string GetUIFA() { return "UNKNOW"; }
    static bool IsAdvertisingTrackingEnabled() { return false; }
    static bool IsOtherAudioSourcesPlaying() { return false; }
    static void ShowReview() {}
    // The app's own package identifier.
    static std::string PackageIdentifier();
};

}  // namespace Quorbel::SDK
