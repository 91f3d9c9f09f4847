#pragma once
// What a phone's operating system would tell or do for the game, answered by the desktop:
// reachability, device texts, country, advertising identifier, installed apps, toasts, opening URLs and
// the app's package identifier. Configure() once at start (the game does it from its flags and settings).

#include <functional>
#include <string>
#include <vector>

namespace Engine::Phone {

struct PhoneSettings {
    bool offline = false;                    // --offline: the network is reported unreachable
    std::string dataPath;                    // folder of the per-install advertising identifier
    bool trackingEnabled = true;             // whether ad tracking is allowed
    std::vector<std::string> installedApps;  // package identifiers reported as installed
    std::string packageIdentifier;           // this app's package identifier
    bool headless = false;                   // toasts become log lines
    bool openUrlsWithDesktop = true;         // false: URLs are only recorded (tests)
};

void Configure(PhoneSettings settings);
const PhoneSettings& Settings();

// False under --offline; otherwise whether some interface other than loopback is up with an address.
bool IsInternetReachable();
// Test and tool override of the answer above; cleared by ClearReachabilityOverride().
void OverrideReachability(bool reachable);
void ClearReachabilityOverride();

std::string DeviceModel();      // e.g. "Desktop x86_64"
std::string OperatingSystem();  // e.g. "Linux 6.1.0"
std::string DeviceUniqueIdentifier();
// Region of the user's locale ("de_AT.UTF-8" gives "AT"); "" when the locale names none.
std::string CountryCode();
std::string PackageIdentifier();
bool IsAppInstalled(const std::string& bundleId);

// Asks for the advertising identifier. The answer (identifier, tracking enabled, error text) arrives on the
// main thread at a later Update(). Returns false when the request cannot start (no data folder set).
using AdvertisingIdCallback =
    std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;
bool RequestAdvertisingIdentifier(AdvertisingIdCallback callback);

// A short on-screen message (a log line when headless). The UI draws CurrentToast() while it lasts.
void ShowToast(const std::string& message);
std::string CurrentToast();
// Every toast shown, oldest first.
const std::vector<std::string>& ToastHistory();

// Opens http(s) URLs with the desktop's opener (argument list, no shell). "market://details?id=X" links,
// which no desktop handles, show a toast naming the store page instead. Other schemes are refused.
// Returns whether the URL was handled.
bool OpenURL(const std::string& url);
// Hands a web URL to the system's browser: xdg-open on the desktop (its process id in `child`, for
// reaping), a new tab in a page (`child` 0). False when it could not be handed on.
bool OpenInSystemBrowser(const std::string& url, int& child);
// Whether the system has a way out: an interface other than loopback up on the desktop, the browser's own
// online flag in a page.
bool SystemNetworkUp();
// Every URL handed to the opener, oldest first.
const std::vector<std::string>& OpenedUrls();

// Delivers pending answers and ages the toast; called once a frame.
void Update(float dt);

}  // namespace Engine::Phone
