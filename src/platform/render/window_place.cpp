/*
 * Turns a window's place into JSON text and back, and fits a restored place to the displays
 * present now. Loading goes from file to text to ParseWindowPlace, and a failure on the way ends
 * in the caller's defaults. KeepOnDisplays is a separate step, because parsing checks only the
 * numbers and knows nothing of displays.
 */
#include "platform/render/window_place.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json_depth.h"

namespace Engine::Gfx {

namespace {
// Desktop coordinates beyond this are not a real place (a damaged or hand-edited file).
constexpr int MAX_COORDINATE = 65536;
// How much of the title strip must lie on a display for the window to be grabbed and moved.
constexpr int TITLE_STRIP_HEIGHT = 32;
constexpr int MIN_VISIBLE_WIDTH = 64;

std::optional<int> IntField(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Read wide so that the range check comes before the narrowing to int: 5000000000 is refused,
    // not wrapped.
    const auto v = it->get<long long>();
    if (v < -MAX_COORDINATE || v > MAX_COORDINATE) return std::nullopt;
    return static_cast<int>(v);
}

// Length shared by the spans a0..a1 and b0..b1. Spans that only touch, such as 0..100 and
// 100..200, give 0.
int Overlap(int a0, int a1, int b0, int b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

bool TitleStripOn(const WindowPlace& p, const DisplayBounds& d) {
    const int wide = Overlap(p.x, p.x + p.width, d.x, d.x + d.width);
    const int high = Overlap(p.y, p.y + std::min(p.height, TITLE_STRIP_HEIGHT), d.y, d.y + d.height);
    // On a display spanning 0..1920, a window 540 wide at x = -480 shows 60 columns and fails,
    // while at x = -476 it shows 64 and passes.
    return wide >= std::min(MIN_VISIBLE_WIDTH, p.width) && high > 0;
}
}  // namespace

std::optional<WindowPlace> ParseWindowPlace(std::string_view text) {
    nlohmann::json j;
    try {
        j = JsonDepth::Parse(text);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // not JSON, cut short or nested absurdly deep
    }
    if (!j.is_object()) return std::nullopt;
    const auto x = IntField(j, "x"), y = IntField(j, "y");
    const auto w = IntField(j, "width"), h = IntField(j, "height");
    if (!x || !y || !w || !h) return std::nullopt;
    const auto sideOk = [](int s) { return s >= MIN_WINDOW_SIDE && s <= MAX_WINDOW_SIDE; };
    if (!sideOk(*w) || !sideOk(*h)) return std::nullopt;
    // The file does not store `positioned`; having a valid corner is what sets it.
    return WindowPlace{*x, *y, *w, *h, true};
}

std::string FormatWindowPlace(const WindowPlace& p) {
    nlohmann::json j;
    j["x"] = p.x;
    j["y"] = p.y;
    j["width"] = p.width;
    j["height"] = p.height;
    return j.dump() + "\n";
}

WindowPlace LoadWindowPlace(const std::string& path, const WindowPlace& defaults) {
    std::error_code ec;
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined counts as missing and logs nothing.
    if (!std::filesystem::exists(path, ec)) return defaults;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        Log::Warning("Cannot read " + path + "; the window opens at its default place");
        return defaults;
    }
    if (auto place = ParseWindowPlace(text)) return *place;
    Log::Warning("Ignoring the damaged window place in " + path);
    return defaults;
}

bool SaveWindowPlace(const std::string& path, const WindowPlace& place) {
    return WriteFileAtomically(path, FormatWindowPlace(place));
}

WindowPlace KeepOnDisplays(WindowPlace p, const std::vector<DisplayBounds>& displays) {
    if (displays.empty()) return p;
    const DisplayBounds* home = &displays.front();
    // A window without a position has no corner to check, so only its size is fitted, to the first
    // display.
    bool reachable = !p.positioned;
    if (p.positioned) {
        for (const DisplayBounds& d : displays)
            if (TitleStripOn(p, d)) {
                home = &d;
                reachable = true;
                break;
            }
    }
    // The inner max keeps the limit at MIN_WINDOW_SIDE or more even if a display reports a tiny or
    // zero size.
    const int width = std::min(p.width, std::max(MIN_WINDOW_SIDE, home->width));
    const int height = std::min(p.height, std::max(MIN_WINDOW_SIDE, home->height));
    const bool shrunk = width != p.width || height != p.height;
    p.width = width;
    p.height = height;
    if (!reachable) {
        // A window 540 wide on a display 1920 wide at x = 0 lands at 690.
        p.x = home->x + (home->width - p.width) / 2;
        p.y = home->y + (home->height - p.height) / 2;
    } else if (p.positioned && shrunk) {
        // A window that had to shrink is moved wholly onto its display; one that fits stays where it was put.
        p.x = std::clamp(p.x, home->x, std::max(home->x, home->x + home->width - p.width));
        // The max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A window cut from 960 to 720 on a display 720 high at y = 0 ends at y = 0.
        p.y = std::clamp(p.y, home->y, std::max(home->y, home->y + home->height - p.height));
    }
    return p;
}

}  // namespace Engine::Gfx
