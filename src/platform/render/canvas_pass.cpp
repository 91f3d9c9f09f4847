#include "platform/render/canvas_pass.h"

#include <algorithm>
#include <vector>

namespace Engine::CanvasPasses {

namespace {
struct Entry {
    int handle;
    int order;
    CanvasDrawFn draw;
};

std::vector<Entry>& Passes() {
    static std::vector<Entry> passes;
    return passes;
}
int nextHandle = 1;
}  // namespace

int Add(int order, CanvasDrawFn draw) {
    auto& passes = Passes();
    int handle = nextHandle++;
    Entry e{handle, order, std::move(draw)};
    // Keep sorted by order; a new pass goes after those of equal order.
    auto at = std::upper_bound(passes.begin(), passes.end(), order,
                               [](int o, const Entry& x) { return o < x.order; });
    passes.insert(at, std::move(e));
    return handle;
}

void Remove(int handle) {
    auto& passes = Passes();
    passes.erase(
        std::remove_if(passes.begin(), passes.end(), [handle](const Entry& e) { return e.handle == handle; }),
        passes.end());
}

void RunAll(Gfx::Painter& painter) {
    // A copy, so passes may register or remove others while drawing.
    std::vector<Entry> snapshot = Passes();
    for (const Entry& e : snapshot) {
        // A pass removed by an earlier one this frame is skipped: its owner may be gone.
        auto& live = Passes();
        bool present =
            std::any_of(live.begin(), live.end(), [&](const Entry& x) { return x.handle == e.handle; });
        if (present && e.draw) e.draw(painter);
    }
}

int Count() {
    return static_cast<int>(Passes().size());
}

}  // namespace Engine::CanvasPasses
