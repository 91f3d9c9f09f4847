#pragma once
// Where the desktop window was last: its position and size, kept in a small JSON file in the
// persistent-data folder so the next start opens the window where the player left it. Everything here is
// plain data and file work, so it is tested without a display; the SDL window backend only feeds it the
// window's numbers and the displays' bounds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Gfx {

struct WindowPlace {
    int x = 0, y = 0;  // top-left corner in desktop coordinates, used only when `positioned`
    int width = 0, height = 0;
    bool positioned = false;  // false: centred on the main display
    bool operator==(const WindowPlace&) const = default;
};

// A display's usable area in desktop coordinates.
struct DisplayBounds {
    int x = 0, y = 0, width = 0, height = 0;
};

// The file's name inside the persistent-data folder.
inline constexpr const char* WINDOW_PLACE_FILE = "window.json";
// Sizes outside this range are refused as damaged.
inline constexpr int MIN_WINDOW_SIDE = 64;
inline constexpr int MAX_WINDOW_SIDE = 16384;

// {"x": 10, "y": 20, "width": 540, "height": 960}. Anything else (not JSON, a missing or non-integer
// number, a side outside MIN_WINDOW_SIDE..MAX_WINDOW_SIDE, a corner far off any desktop) gives none.
std::optional<WindowPlace> ParseWindowPlace(std::string_view text);
std::string FormatWindowPlace(const WindowPlace& place);

// The place stored at `path`, or `defaults` when the file is missing or damaged (damage is logged once).
WindowPlace LoadWindowPlace(const std::string& path, const WindowPlace& defaults);
// Writes the place by atomic replace; false (logged) when it cannot be written.
bool SaveWindowPlace(const std::string& path, const WindowPlace& place);

// Keeps a restored window reachable: a window whose title strip lies on no display (a monitor that is gone)
// is centred on the first display, and a window larger than the display it lands on is shrunk to fit.
// With no displays known the place is returned as it is.
WindowPlace KeepOnDisplays(WindowPlace place, const std::vector<DisplayBounds>& displays);

}  // namespace Engine::Gfx
