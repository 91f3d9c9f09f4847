#include "backend/device_info.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "backend/backend_records.h"
#include "backend/backend_request.h"
#include "backend/game_info.h"
#include "backend/kit_log.h"
#include "backend/quorbel_sdk.h"
#include "backend/record_io.h"
#include "base/offline_data.h"
#include "base/singleton.h"
#include "platform/net/web_request.h"
#include "platform/phone/phone_services.h"

namespace Quorbel::SDK {

namespace {
constexpr const char* TAG = "[DeviceInfo]";

std::string Upper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}
}  // namespace

// Log lines carry the player's user identifier once the backend has issued one.
[[maybe_unused]] const bool userIdSourceInstalled = [] {
    // The lambda looks the identifier up when it is called, so one issued later is picked up
    // without registering again.
    Logger::SetUserIdSource([] { return DeviceInfo::Instance()->QBUID(); });
    return true;
}();

DeviceInfo* DeviceInfo::Instance() {
    return Utilities::Singleton<DeviceInfo>::Instance();
}

void DeviceInfo::Init(std::function<void()> callback) {
    if (isInitialized) return;
    // Set before any work, so a callback that calls Init again returns at once instead of starting
    // a second request.
    isInitialized = true;
    deviceModel = Engine::Phone::DeviceModel();
    developerDeviceID = Engine::Phone::DeviceUniqueIdentifier();

    KitLog::Important("Start Getting Country", TAG);
    try {
        country = Upper(QuorbelSDK::GetCountryCode());
    } catch (const std::exception& e) {
        KitLog::Error(e.what(), TAG);
        // A failed lookup is not fatal: the empty value makes Country() ask again on its next
        // call.
        country = "";
    }
    KitLog::Important("Getting Country: " + country, TAG);

    KitLog::Important("Get UIFA", TAG);
    // A provisional value; the completion lambda or the not-started branch below replaces it.
    advertisingID = QuorbelSDK::GetUIFA();
    KitLog::Important("Getting UIFA:" + advertisingID, TAG);
    KitLog::Important("Get limitedAdTrackingInteger", TAG);
    limitedAdTrackingInteger = 1;
    KitLog::Important("Getting limitedAdTrackingInteger:1", TAG);

    qbUID = OfflineData::GetString(QBUID_KEY, "");

    bool started = Engine::Phone::RequestAdvertisingIdentifier(
        [this, callback](const std::string& id, bool trackingEnabled, const std::string& error) {
            advertisingID = id;
            // The flag is inverted: tracking enabled gives 0, which lets RequestingQBUID send the
            // identifier, while 1 makes it send an empty one.
            limitedAdTrackingInteger = trackingEnabled ? 0 : 1;
            if (!error.empty()) KitLog::Error("[DeviceInfo]advertisingID error: " + error);
            if (callback) callback();
        });
    osVersion = Engine::Phone::OperatingSystem();
    platform = "Android";
    // When the request could not start, the callback is run from here so that the caller's start
    // sequence still continues.
    if (!started) {
        limitedAdTrackingInteger = 1;
        advertisingID = "UNKNOWN";
        if (callback) callback();
    }
}

const std::string& DeviceInfo::Country() {
    if (!country.empty()) return country;
    try {
        country = Upper(QuorbelSDK::GetCountryCode());
    } catch (const std::exception& e) {
        KitLog::Error(e.what(), "[DeviceInfo-country]");
        country = "";
    }
    return country;
}

std::string DeviceInfo::ParseQBUIDReply(const std::string& text) {
    std::string stripped;
    // Braces and quotes are dropped wherever they stand, so {"qbUid":"a1"} becomes qbUid:a1 and
    // splits into "qbUid" and "a1".
    for (char c : text) {
        if (c != '{' && c != '}' && c != '"') stripped += c;
    }
    // Pieces between ':' (an identifier holding ':' is cut at its first one).
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = stripped.find(':', start);
        pieces.push_back(
            Trim(stripped.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // The loop pushes at least one piece even for empty text, so pieces[0] exists. {"qbUid":""}
    // gives two pieces and returns "", while {"qbUid"} gives one and throws.
    if (Lower(pieces[0]) != "qbuid") return "";
    if (pieces.size() < 2) throw std::runtime_error("user identifier reply without a value");
    return pieces[1];
}

Engine::Co DeviceInfo::RequestingQBUID(const GameInfo* gameInfo,
                                       std::function<void(const std::string&)> callback, bool force) {
    if (isRequestingQBUID && !force) co_return;
    if (!gameInfo) {
        KitLog::Error("No GameInfo for the user identifier request");
        if (callback) callback(qbUID);
        co_return;
    }
    isRequestingQBUID = true;
    BackendTarget target = BackendTarget::From(*gameInfo);
    std::string api = gameInfo->playerAuthAPI;

    // This clears the member itself, so AdvertisingID() also returns an empty string from here on.
    if (limitedAdTrackingInteger != 0) advertisingID = "";
    AuthenInfo body;
    body.advertisingId = advertisingID;
    body.developerDeviceId = developerDeviceID;
    body.bundleId = target.bundleId;
    body.platform = platform;
    body.country = country;
    body.device = deviceModel;
    body.osVersion = osVersion;
    body.qbUid = qbUID;
    body.socialId = "";

    auto request = BackendRequest::Post(target, api, GetBodyRawFromSerializeClass(body));
    request->Send();
    co_await Engine::WaitUntil([&] { return request->isDone(); });

    if (BackendRequest::Failed(*request)) {
        // A failed request leaves qbUID untouched, so the callback still receives the identifier
        // known before.
        KitLog::Error(std::to_string(request->responseCode()) +
                      " - Authen Error with message: " + request->error());
    } else if (request->responseCode() == 200) {
        std::string text = request->text();
        KitLog::Error(std::to_string(request->responseCode()) + "Authen response - Message: " + text);
        try {
            std::string id = ParseQBUIDReply(text);
            qbUID = id;
            // An empty result replaces the value in memory but not the stored one, which Init
            // loads again on the next run.
            if (!id.empty()) OfflineData::SetString(QBUID_KEY, id);
        } catch (const std::exception& e) {
            qbUID = "";
            KitLog::Error(e.what());
        }
        KitLog::Info("[Authen]Response QBUID: " + qbUID);
    } else {
        KitLog::Info("[Authen]Response code: " + std::to_string(request->responseCode()));
    }
    isRequestingQBUID = false;
    if (callback) callback(qbUID);
}

}  // namespace Quorbel::SDK
