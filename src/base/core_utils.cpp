/*
 * Gives the game its general helpers: date text, timed coroutines, child removal in the scene tree
 * and small geometry. Formatting and parsing of dates share one cached pair of separators, read
 * from the device's culture on first use or fixed by SetSeparators, so text parses back only under
 * the separators it was written with. Dates are handled in UTC in both directions. The segment
 * test builds on Orientation and OnSegment; the coroutines have to be started by their caller.
 */
#include "base/core_utils.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace Quorbel {

namespace {

struct Separators {
    std::string date = "/";
    std::string time = ":";
    bool known = false;
};
// Reads the culture once and caches the result. A format that yields no separator leaves the
// default "/" or ":". The time locale is process-wide, so it is set to "C" again before returning.
Separators& Seps() {
    static Separators s;
    if (!s.known) {
        s.known = true;
        // The first non-digit of the culture's date and time formats, as the device would write them.
        std::setlocale(LC_TIME, "");
        // The sample is 31 December 1999, 23:59:00. A culture that writes it as "31.12.99" gives
        // "." as the date separator; only the separator is taken, not the order of the fields.
        std::tm sample{};
        sample.tm_year = 99;
        sample.tm_mon = 11;
        sample.tm_mday = 31;
        sample.tm_hour = 23;
        sample.tm_min = 59;
        char buf[64];
        if (std::strftime(buf, sizeof buf, "%x", &sample))
            if (std::string sep = CoreUtils::FirstSeparator(buf); !sep.empty()) s.date = sep;
        if (std::strftime(buf, sizeof buf, "%X", &sample))
            if (std::string sep = CoreUtils::FirstSeparator(buf); !sep.empty()) s.time = sep;
        std::setlocale(LC_TIME, "C");
    }
    return s;
}

// Splits in UTC, matching MakeDate, which builds its time point from a UTC day count. Local time
// here would shift a date that is written and read back.
std::tm Civil(CoreUtils::DateTime t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    gmtime_r(&tt, &out);
    return out;
}

// Reads exactly `digits` digits.
bool Digits(const std::string& s, size_t& at, int digits, int& out) {
    out = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        if (at >= s.size() || s[at] < '0' || s[at] > '9') return false;
        out = out * 10 + (s[at] - '0');
    }
    return true;
}
bool Text(const std::string& s, size_t& at, std::string_view t) {
    // compare throws when the start lies beyond the end, so that is tested first. A start exactly
    // at the end is allowed and simply fails to match.
    if (at > s.size() || s.compare(at, t.size(), t) != 0) return false;
    at += t.size();
    return true;
}

std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
std::string Four(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

// Expects fields from Digits, which cannot be negative, so only upper limits are tested for the
// time. ok() checks the day against month and leap year: 29 February passes for 2024 and fails for
// 2023. On failure `out` is left untouched.
bool MakeDate(int y, int mo, int d, int h, int mi, int se, CoreUtils::DateTime& out) {
    using namespace std::chrono;
    if (mo < 1 || mo > 12 || h > 23 || mi > 59 || se > 59) return false;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return false;
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{se};
    return true;
}

}  // namespace

void CoreUtils::SetSeparators(std::string date, std::string time) {
    // Marking the pair as known keeps Seps from replacing it with the device's culture later.
    Seps() = {std::move(date), std::move(time), true};
}

std::string CoreUtils::FirstSeparator(std::string_view formatted) {
    // A whole character: the lead byte of a multi-byte UTF-8 character and its continuation bytes together
    // (under a CJK culture the separator is such a character, and one byte of it alone is not text).
    for (size_t i = 0; i < formatted.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(formatted[i]);
        if ((c >= '0' && c <= '9') || c == ' ') continue;
        // The lead byte tells the length: 0xE5 lies between 0xE0 and 0xF0, so 3 bytes are wanted.
        // The loop below takes fewer if the text ends early or a byte is not a continuation byte.
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        size_t end = i + 1;
        while (end < formatted.size() && end < i + len &&
               (static_cast<unsigned char>(formatted[end]) & 0xC0) == 0x80)
            ++end;
        return std::string(formatted.substr(i, end - i));
    }
    return "";
}

Engine::Co CoreUtils::DelayRun(float timer, std::function<void()> callback) {
    co_await Engine::WaitForSeconds(timer);
    if (callback) callback();
}

// Each offset is added to the starting position, not the current one, so the object cannot drift
// away. callbackDone runs only after a full shake: it is skipped when the target is null or is
// destroyed on the way.
Engine::Co CoreUtils::StartShaking(Engine::Transform* target, float shakingTime, float shakingRange,
                                   std::function<void()> callbackDone) {
    Engine::Ref<Engine::Transform> t(target);
    if (!t) co_return;
    Engine::Vec3 origin = t->localPosition();
    float elapsed = 0;
    while (elapsed < shakingTime) {
        elapsed += Engine::Time::deltaTime();
        float dx = Engine::Random::Range(-shakingRange, shakingRange);
        float dy = Engine::Random::Range(-shakingRange, shakingRange);
        t->SetLocalPosition(origin + Engine::Vec3{dx, dy, 0});
        co_await Engine::NextFrame();
        if (!t) co_return;  // the shaken object went away
    }
    t->SetLocalPosition(origin);
    if (callbackDone) callbackDone();
}

void CoreUtils::RemoveAllChildren(Engine::Transform* paramParent, bool /*paramInstant*/) {
    if (!paramParent) return;
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping, and a parent
    // with no children is skipped.
    for (size_t i = paramParent->childCount(); i-- > 0;) {
        // The engine frees objects at the end of the frame either way; hiding the child takes it out of sight
        // and out of searches at once, which is what an instant removal needs to look like.
        Engine::GameObject& child = paramParent->GetChild(i)->gameObject();
        child.SetActive(false);
        Engine::Destroy(&child);
    }
    // Memory is owned and released by the objects themselves; there is no collector to run.
}

// Unlike RemoveAllChildren, this does not hide the children, so they stay active until the engine
// frees them. The ascending index relies on that delay: the list must not shrink during the loop.
void CoreUtils::DestroyChildren(Engine::Transform* tf) {
    if (!tf) return;
    for (size_t i = 0; i < tf->childCount(); ++i) Engine::Destroy(&tf->GetChild(i)->gameObject());
}

int CoreUtils::Random(int paramMin, int paramMax) {
    return Engine::Random::Range(paramMin, paramMax);
}

int64_t CoreUtils::GetTimeStamp() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

CoreUtils::DateTime CoreUtils::ConvertTimestampToDateTime(double timestamp) {
    // floor rounds towards the past for times before 1970 as well: -0.5 becomes -1, where a plain
    // cast would give 0.
    return DateTime{std::chrono::seconds{static_cast<int64_t>(std::floor(timestamp))}};
}

// The order is fixed as month, day, year: 5 March 2024, 07:08:09 becomes "03/05/2024 07:08:09"
// with the default separators. TryParseDateTimeExact reads exactly this layout.
std::string CoreUtils::ConvertDateTimeToString(DateTime time) {
    std::tm c = Civil(time);
    const Separators& s = Seps();
    return Two(c.tm_mon + 1) + s.date + Two(c.tm_mday) + s.date + Four(c.tm_year + 1900) + " " +
           Two(c.tm_hour) + s.time + Two(c.tm_min) + s.time + Two(c.tm_sec);
}

std::string CoreUtils::ConvertDateTimeToShortDateString(DateTime time) {
    std::tm c = Civil(time);
    const Separators& s = Seps();
    return Two(c.tm_mon + 1) + s.date + Two(c.tm_mday) + s.date + Four(c.tm_year + 1900);
}

bool CoreUtils::TryParseDateTimeExact(const std::string& time, DateTime& outTime) {
    const Separators& s = Seps();
    size_t at = 0;
    int mo, d, y, h, mi, se;
    // Each call moves `at` past what it matched and the chain stops at the first mismatch, so the
    // order must mirror the written layout. Widths are exact: "3/5/2024" is refused, and so is
    // text left over after the seconds.
    if (!Digits(time, at, 2, mo) || !Text(time, at, s.date) || !Digits(time, at, 2, d) ||
        !Text(time, at, s.date) || !Digits(time, at, 4, y) || !Text(time, at, " ") ||
        !Digits(time, at, 2, h) || !Text(time, at, s.time) || !Digits(time, at, 2, mi) ||
        !Text(time, at, s.time) || !Digits(time, at, 2, se) || at != time.size())
        return false;
    return MakeDate(y, mo, d, h, mi, se, outTime);
}

bool CoreUtils::TryParseShortDateString(const std::string& time, DateTime& outTime) {
    const Separators& s = Seps();
    size_t at = 0;
    int mo, d, y;
    if (!Digits(time, at, 2, mo) || !Text(time, at, s.date) || !Digits(time, at, 2, d) ||
        !Text(time, at, s.date) || !Digits(time, at, 4, y) || at != time.size())
        return false;
    return MakeDate(y, mo, d, 0, 0, 0, outTime);
}

// Fractions are cut, not rounded, and hours appear only from 3600 seconds on. 3725 gives 1 hour
// with 125 left, shown as "1:02:05"; 65.9 gives "1:05".
std::string CoreUtils::GetTimeString(double totalSeconds) {
    int64_t n = static_cast<int64_t>(totalSeconds);
    char buf[48];
    if (n >= 3600) {
        int64_t hours = n / 3600;
        double r = std::fmod(totalSeconds, 3600.0);
        int64_t minutes = static_cast<int64_t>(r) / 60;
        int64_t seconds = static_cast<int64_t>(std::fmod(r, 60.0));
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    } else {
        int64_t minutes = n / 60;
        int64_t seconds = static_cast<int64_t>(std::fmod(totalSeconds, 60.0));
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(seconds));
    }
    return buf;
}

Engine::Vec3 CoreUtils::getMiddlePoint(const Engine::Vec3& v1, const Engine::Vec3& v2) {
    return (v1 + v2) * 0.5f;
}

// Halves the way from v1 to v2 until the distance is at most `lenght`, and at least once even if
// it already is. From a distance of 8 with a limit of 3 it goes to 4, then 2, and returns that
// point.
Engine::Vec3 CoreUtils::getMiddlePointWithLengh(const Engine::Vec3& v1, Engine::Vec3 v2, float lenght) {
    // A length of zero or less would never be reached: halve until the points coincide in floats instead.
    do {
        Engine::Vec3 mid = getMiddlePoint(v1, v2);
        if (mid == v2) break;
        v2 = mid;
    } while (Engine::Vec3::Distance(v1, v2) > lenght);
    return v2;
}

// Brings an angle into one turn starting at 0. For 370, ceil gives 2, so 370 - 720 = -350, and
// adding 360 makes 10. For -30, ceil gives 0 and the result is 330; 360 gives 0.
float CoreUtils::ClampAngle(float eulerAngles) {
    float result =
        eulerAngles - static_cast<float>(static_cast<int>(std::ceil(eulerAngles / 360.0f))) * 360.0f;
    if (result < 0) result += 360.0f;
    return result;
}

std::vector<Engine::Vec2> CoreUtils::ConvertToVector2Array(const std::vector<Engine::Vec3>& points) {
    std::vector<Engine::Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back({p.x, p.y});
    return out;
}

// Builds the circle in the plane perpendicular to `up` from two perpendicular radius vectors, b
// and c, weighted by sine and cosine. A zero `up` has no direction, so the y axis stands in.
std::vector<Engine::Vec3> CoreUtils::GetCirclePoints(const Engine::Vec3& center, Engine::Vec3 up,
                                                     float radius) {
    if (up == Engine::Vec3{}) up = {0, 1, 0};
    Engine::Vec3 a = up.Normalized() * radius;
    // Halfway between a and -a: any perpendicular of the same length. Take the cross product with the axis
    // least aligned with a, so it is never degenerate.
    Engine::Vec3 n = a.Normalized();
    Engine::Vec3 axis = std::fabs(n.x) < 0.9f ? Engine::Vec3{1, 0, 0} : Engine::Vec3{0, 0, 1};
    Engine::Vec3 b = Engine::Vec3::Cross(n, axis).Normalized() * radius;
    Engine::Vec3 c = Engine::Vec3::Cross(a, b).Normalized() * radius;
    // 90 steps of 4 degrees make 360, so the last point falls on the first, up to rounding, and a
    // line drawn through them closes.
    std::vector<Engine::Vec3> points(91);
    points[0] = center + c;
    for (int i = 1; i <= 90; ++i) {
        float angle = 4.0f * static_cast<float>(i) * Engine::Mathf::DEG2RAD;
        points[i] = center + c * std::cos(angle) + b * std::sin(angle);
    }
    return points;
}

// Uses the sign of a 2D cross product and ignores z. 0 means the points are in line, 1 a clockwise
// turn and 2 a counter-clockwise one, with y pointing up. For (0,0), (1,0), (1,1), v is -1 and the
// result is 2.
int CoreUtils::Orientation(const Engine::Vec3& p, const Engine::Vec3& q, const Engine::Vec3& r) {
    float v = (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
    if (v == 0) return 0;
    return v > 0 ? 1 : 2;
}

// Tests only the box spanned by p and r, so the answer means "on the segment" only when the three
// points are already known to be in line.
bool CoreUtils::OnSegment(const Engine::Vec3& p, const Engine::Vec3& q, const Engine::Vec3& r) {
    return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
           q.y >= std::min(p.y, r.y);
}

bool CoreUtils::IsIntersect2D(const Engine::Vec3& p1, const Engine::Vec3& q1, const Engine::Vec3& p2,
                              const Engine::Vec3& q2) {
    int o1 = Orientation(p1, q1, p2), o2 = Orientation(p1, q1, q2);
    int o3 = Orientation(p2, q2, p1), o4 = Orientation(p2, q2, q1);
    // Each segment's ends lie differently relative to the other's line, so the two cross or touch.
    if (o1 != o2 && o3 != o4) return true;
    // The remaining cases have an end in line with the other segment. For (0,0)-(2,0) and
    // (1,0)-(3,0) all four orientations are 0, and this test finds (1,0) inside the first segment,
    // so overlapping counts as intersecting.
    if (o1 == 0 && OnSegment(p1, p2, q1)) return true;
    if (o2 == 0 && OnSegment(p1, q2, q1)) return true;
    if (o3 == 0 && OnSegment(p2, p1, q2)) return true;
    if (o4 == 0 && OnSegment(p2, q1, q2)) return true;
    return false;
}

}  // namespace Quorbel
