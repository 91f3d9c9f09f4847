#pragma once
// General helpers that are not I/O: delayed calls and shaking as timed sequences, time and date text, list
// swaps, child removal, a random integer, and the 2D geometry the pin game uses to tell whether a swipe cuts
// a rope. The file, encoding and request helpers live in the backend kit's Utils.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"

namespace Engine {
class Transform;
}

namespace Quorbel {

class CoreUtils {
public:
    using DateTime = std::chrono::sys_seconds;

    // Sequences: start them on a component (StartCoroutine); they stop with that component's sequences.
    static Engine::Co DelayRun(float timer, std::function<void()> callback);
    // Shakes `target` in place for `shakingTime` seconds by up to `shakingRange` in x and y, then restores
    // it.
    static Engine::Co StartShaking(Engine::Transform* target, float shakingTime, float shakingRange,
                                   std::function<void()> callbackDone);

    template <class List>
    static void Swap(List& list, int indexA, int indexB) {
        std::swap(list[indexA], list[indexB]);
    }
    template <class List>
    static List& SwapIList(List& list, int indexA, int indexB) {
        Swap(list, indexA, indexB);
        return list;
    }
    // Last child first: destroyed now (paramInstant) or hidden and destroyed at the end of the frame.
    static void RemoveAllChildren(Engine::Transform* paramParent, bool paramInstant);
    static void DestroyChildren(Engine::Transform* tf);
    // A uniform integer in [paramMin, paramMax).
    static int Random(int paramMin, int paramMax);

    static int64_t GetTimeStamp();
    static DateTime ConvertTimestampToDateTime(double timestamp);
    // "MM/dd/yyyy HH:mm:ss" and "MM/dd/yyyy" with the device's date and time separators.
    static std::string ConvertDateTimeToString(DateTime time);
    static bool TryParseDateTimeExact(const std::string& time, DateTime& outTime);
    static std::string ConvertDateTimeToShortDateString(DateTime time);
    static bool TryParseShortDateString(const std::string& time, DateTime& outTime);
    // 309 → "5:09", 3909 → "1:05:09".
    static std::string GetTimeString(double totalSeconds);

    static Engine::Vec3 getMiddlePoint(const Engine::Vec3& v1, const Engine::Vec3& v2);
    static Engine::Vec3 getMiddlePointWithLengh(const Engine::Vec3& v1, Engine::Vec3 v2, float lenght);
    static float ClampAngle(float eulerAngles);
    static std::vector<Engine::Vec2> ConvertToVector2Array(const std::vector<Engine::Vec3>& points);
    // 91 points of a circle of `radius` around `center` in the plane perpendicular to `up`; the last repeats
    // the first.
    static std::vector<Engine::Vec3> GetCirclePoints(const Engine::Vec3& center, Engine::Vec3 up,
                                                     float radius);
    // 0 collinear, 1 clockwise, 2 counter-clockwise (x and y only).
    static int Orientation(const Engine::Vec3& p, const Engine::Vec3& q, const Engine::Vec3& r);
    static bool OnSegment(const Engine::Vec3& p, const Engine::Vec3& q, const Engine::Vec3& r);
    // Whether segments p1-q1 and p2-q2 meet in the x-y plane; touching ends and collinear overlaps count.
    static bool IsIntersect2D(const Engine::Vec3& p1, const Engine::Vec3& q1, const Engine::Vec3& p2,
                              const Engine::Vec3& q2);

    // The device's separators (from the C library's locale); settable for tests and other cultures.
    static void SetSeparators(std::string date, std::string time);
    // The first character of a formatted date or time that is neither a digit nor a space, whole (all bytes
    // of a multi-byte UTF-8 character); "" when there is none.
    static std::string FirstSeparator(std::string_view formatted);
};

}  // namespace Quorbel
