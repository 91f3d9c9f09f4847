/*
 * Holds data only: members with default values and one VisitFields() per record, without checks or
 * conversions. The visitor passed in decides what happens to each pair of key and member, and
 * since members go in as non-const references, one list can serve both for writing JSON and for
 * filling a record. The string is the name used in the JSON, so a member can be renamed freely
 * while its key stays. A new field needs a member and a line in VisitFields(); without the line no
 * visitor sees it.
 */
#pragma once
// The plain records the backend kit sends and receives. Each lists its fields once, in the order of their
// JSON keys (see json_record.h).

#include <cstdint>
#include <string>
#include <vector>

namespace Quorbel::SDK {

// Body of the user-identifier request.
struct AuthenInfo {
    // Every string is visited even when empty, so a value that is not known still reaches the
    // visitor.
    std::string advertisingId, developerDeviceId, bundleId, platform, country, device, osVersion, qbUid,
        socialId;
    template <class V>
    void VisitFields(V& v) {
        v("advertisingId", advertisingId);
        v("developerDeviceId", developerDeviceId);
        v("bundleId", bundleId);
        v("platform", platform);
        v("country", country);
        v("device", device);
        v("osVersion", osVersion);
        v("qbUid", qbUid);
        v("socialId", socialId);
    }
};

// The backend's generic reply.
struct ResponseData {
    std::string message;
    template <class V>
    void VisitFields(V& v) {
        v("message", message);
    }
};

// Body of the configuration link request.
struct RemoteConfigRequestInfo {
    std::string bundleId, qbUid, platform;
    // The explicit 0 matters because a plain int would start undefined, unlike the strings.
    int buildNumber = 0;
    template <class V>
    void VisitFields(V& v) {
        v("bundleId", bundleId);
        v("qbUid", qbUid);
        v("platform", platform);
        v("buildNumber", buildNumber);
    }
};

// One recorded analytics event.
struct TrackingEvent {
    // Not passed to VisitFields(), so it is no part of the event's JSON.
    static constexpr const char* TYPE_NAME = "Quorbel.SDK.TrackingEvent";
    std::string eventName, value;
    // Needs 64 bits: a signed 32-bit count of milliseconds overflows after about 25 days.
    std::int64_t timeInMs = 0;
    std::string id, cfgId, appVersion, level;
    template <class V>
    void VisitFields(V& v) {
        v("eventName", eventName);
        v("value", value);
        v("timeInMs", timeInMs);
        v("id", id);
        v("cfgId", cfgId);
        v("appVersion", appVersion);
        v("level", level);
    }
};

// Body of one batch of events.
struct TrackingMessage {
    // Values common to the whole batch stand here once instead of in each event.
    std::string bundleId, country, device, platform, qbUid, osVersion, qbSdkVersion;
    std::vector<TrackingEvent> subMessages;
    template <class V>
    void VisitFields(V& v) {
        v("bundleId", bundleId);
        v("country", country);
        v("device", device);
        v("platform", platform);
        v("qbUid", qbUid);
        v("osVersion", osVersion);
        v("qbSdkVersion", qbSdkVersion);
        // The visitor must accept a vector of records here, not just strings and numbers.
        v("subMessages", subMessages);
    }
};

// One ad impression with its revenue.
struct TrackingImpressionEvent {
    // Declared in the order of the visit, numbers among the strings, so the two lists can be
    // compared side by side.
    std::string adUnitId, adUnitName, adUnit, currency;
    double revenue = 0;
    std::string adNetwork, placement;
    int adgroupPriority = 0;
    std::string country, precision;
    int impressions = 0;
    std::string date;
    // A double holds whole numbers exactly up to 2^53.
    double timestamp = 0;
    std::string advertisingId, advertisingIdType, userId, mediation, platform, bundleId;
    template <class V>
    void VisitFields(V& v) {
        v("adUnitId", adUnitId);
        v("adUnitName", adUnitName);
        v("adUnit", adUnit);
        v("currency", currency);
        v("revenue", revenue);
        v("adNetwork", adNetwork);
        v("placement", placement);
        v("adgroupPriority", adgroupPriority);
        v("country", country);
        v("precision", precision);
        v("impressions", impressions);
        v("date", date);
        v("timestamp", timestamp);
        v("advertisingId", advertisingId);
        v("advertisingIdType", advertisingIdType);
        v("userId", userId);
        v("mediation", mediation);
        v("platform", platform);
        v("bundleId", bundleId);
    }
};

// Body of the cross-promotion fetch.
struct CrossPromoRequest {
    std::string qbUid, platform, bundleId;
    template <class V>
    void VisitFields(V& v) {
        v("qbUid", qbUid);
        v("platform", platform);
        v("bundleId", bundleId);
    }
};

// One promoted game.
struct CrossPromoResponse {
    // CrossPromo skips the download when imageLink is empty, leaves out games whose bundleId is
    // installed, and reads the number before the 'x' in resolution as the cell size of the image.
    std::string imageLink, clickedLink, name, impressionLink, campaignId, bundleId, appId, resolution;
    template <class V>
    void VisitFields(V& v) {
        v("imageLink", imageLink);
        v("clickedLink", clickedLink);
        v("name", name);
        v("impressionLink", impressionLink);
        v("campaignId", campaignId);
        v("bundleId", bundleId);
        v("appId", appId);
        v("resolution", resolution);
    }
};

// Body of the push registration.
struct PushRegisterParams {
    std::string token, platform, qbUid, bundleId, country;
    template <class V>
    void VisitFields(V& v) {
        v("token", token);
        v("platform", platform);
        v("qbUid", qbUid);
        v("bundleId", bundleId);
        v("country", country);
    }
};

// Body of the version check.
struct VersionData {
    std::string bundleId, platform;
    template <class V>
    void VisitFields(V& v) {
        v("bundleId", bundleId);
        v("platform", platform);
    }
};

}  // namespace Quorbel::SDK
