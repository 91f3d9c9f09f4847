/*
 * Answers device questions from the settings, the environment and system files, and records toasts
 * and opened URLs. The functions share one State through S(), without locks, so calls must not
 * overlap between threads. Advertising identifier callbacks and opener process ids wait there
 * until Update() answers or reaps them; it also runs down the toast's time. Configure() has to
 * precede RequestAdvertisingIdentifier(), which refuses while no data folder is set.
 */
#include "platform/phone/phone_services.h"

#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"

namespace Engine::Phone {

namespace {
struct State {
    PhoneSettings settings;
    // Empty means no override. A stored false is still an override, so test for presence before
    // reading the value.
    std::optional<bool> reachability;
    std::vector<AdvertisingIdCallback> pendingAdId;
    std::string toast;
    // Seconds left to show; at zero or below CurrentToast() gives "", though toast keeps its text.
    float toastLeft = 0;
    std::vector<std::string> toasts;
    std::vector<std::string> opened;
    std::vector<pid_t> openers;  // desktop openers not yet reaped
};
State& S() {
    static State s;
    return s;
}
constexpr float TOAST_SECONDS = 2.0f;

std::string RandomUuid() {
    std::random_device rd;
    // One draw fills the high half of the seed, the other the low half. The cast must come before
    // the shift, which a 32-bit value could not hold.
    std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(rng());
    // These two lines set the version (4) and variant bits of a random UUID: a byte 0xff becomes
    // 0x4f here and 0xbf in the next line.
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    // 32 hex digits, 4 hyphens and the closing null.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

// The advertising identifier is made once per install and kept in the data folder.
std::string InstallAdvertisingId() {
    auto path = std::filesystem::path(S().settings.dataPath) / "advertising_id.txt";
    // The file holds one identifier and a line end: anything much longer, or no regular file at all (a FIFO
    // would stall the start), is reported and replaced by a new identifier.
    constexpr size_t MAX_ID_FILE_BYTES = 256;
    std::string text, unreadable;
    if (!ReadRegularFile(path.string(), text, MAX_ID_FILE_BYTES, unreadable) && !unreadable.empty())
        Log::Error("The advertising identifier cannot be read: " + unreadable);
    std::string id = text.substr(0, text.find('\n'));
    // An empty or cut-off file fails this length test and falls through to a new identifier.
    if (id.size() == 36) return id;
    id = RandomUuid();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    // When the write fails the new identifier is still returned, but the next call will not find
    // it and makes another.
    if (!WriteFileAtomically(path.string(), id + "\n", &error)) Log::Error(error);
    return id;
}
}  // namespace

void Configure(PhoneSettings settings) {
    // Replaces the settings as a whole. A reference taken earlier from Settings() stays valid and
    // sees the new values.
    S().settings = std::move(settings);
}

const PhoneSettings& Settings() {
    return S().settings;
}

bool IsInternetReachable() {
    // Offline is tested first, so it wins even over an override that says reachable.
    if (S().settings.offline) return false;
    if (S().reachability) return *S().reachability;
    return SystemNetworkUp();
}

void OverrideReachability(bool reachable) {
    S().reachability = reachable;
}

void ClearReachabilityOverride() {
    S().reachability.reset();
}

std::string DeviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Desktop";
    return std::string("Desktop ") + u.machine;
}

std::string OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::string DeviceUniqueIdentifier() {
    std::string id;
    for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (ReadWholeFile(p, id, 4096)) {
            // Drops the line end. If the first line is empty, the next path is tried.
            id = id.substr(0, id.find('\n'));
            if (!id.empty()) return id;
        }
    }
    return "unknown-device";
}

std::string CountryCode() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides alone: LC_ALL as "C" gives "" even
        // when LANG is "de_AT.UTF-8".
        if (!v || !*v) continue;
        std::string s(v);
        auto us = s.find('_');
        if (us == std::string::npos) return "";
        std::string region = s.substr(us + 1, 2);
        if (region.size() == 2 && std::isalpha(static_cast<unsigned char>(region[0])) &&
            std::isalpha(static_cast<unsigned char>(region[1]))) {
            return region;
        }
        return "";
    }
    return "";
}

std::string PackageIdentifier() {
    return S().settings.packageIdentifier;
}

bool IsAppInstalled(const std::string& bundleId) {
    const auto& apps = S().settings.installedApps;
    return !bundleId.empty() && std::find(apps.begin(), apps.end(), bundleId) != apps.end();
}

bool RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    if (S().settings.dataPath.empty() || !callback) return false;
    // The callback never runs inside this call, so the caller can finish its own setup first.
    S().pendingAdId.push_back(std::move(callback));
    return true;
}

void ShowToast(const std::string& message) {
    S().toast = message;
    S().toastLeft = TOAST_SECONDS;
    S().toasts.push_back(message);
    if (S().settings.headless) std::fprintf(stderr, "[Toast] %s\n", message.c_str());
}

std::string CurrentToast() {
    return S().toastLeft > 0 ? S().toast : std::string();
}

const std::vector<std::string>& ToastHistory() {
    return S().toasts;
}

bool OpenURL(const std::string& url) {
    const std::string market = "market://details?id=";
    if (url.rfind(market, 0) == 0) {
        std::string id = url.substr(market.size());
        // Cuts further parameters: "X&hl=en" gives "X". Without '&', find() returns npos and the
        // whole rest is kept.
        id = id.substr(0, id.find('&'));
        S().opened.push_back(url);
        ShowToast("Store page: " + id);
        return true;
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    if (url.find_first_of("\r\n") != std::string::npos) return false;
    S().opened.push_back(url);
    // With the desktop opener turned off, recording the URL counts as handling it.
    if (!S().settings.openUrlsWithDesktop) return true;
    pid_t pid = 0;
    if (!OpenInSystemBrowser(url, pid)) return false;
    // A desktop's opener hands the URL to the browser and exits; Update() reaps it without blocking the
    // frame.
    if (pid > 0) S().openers.push_back(pid);
    return true;
}

const std::vector<std::string>& OpenedUrls() {
    return S().opened;
}

void Update(float dt) {
    // With a dt of 0.5, a fresh toast of 2 seconds is gone after the fourth call.
    if (S().toastLeft > 0) S().toastLeft -= dt;
    auto& openers = S().openers;
    openers.erase(std::remove_if(openers.begin(), openers.end(),
                                 [](pid_t pid) {
                                     int status = 0;
                                     // WNOHANG makes waitpid return 0 while the opener runs, which
                                     // keeps the entry. Its pid (ended) or -1 (nothing to wait
                                     // for) drops it.
                                     return waitpid(pid, &status, WNOHANG) != 0;
                                 }),
                  openers.end());
    if (!S().pendingAdId.empty()) {
        // The queue is emptied before any callback runs. A callback that asks again thus joins the
        // next Update() and does not grow the list being walked.
        auto pending = std::move(S().pendingAdId);
        S().pendingAdId.clear();
        std::string id = InstallAdvertisingId();
        for (auto& cb : pending) cb(id, S().settings.trackingEnabled, "");
    }
}

}  // namespace Engine::Phone
