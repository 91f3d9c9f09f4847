#include "platform/render/canvas_pass.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Engine::CanvasPasses {

namespace {
struct Entry {
    int handle;
    int order;
    CanvasDrawFn draw;
    bool removed = false;  // while passes run: erased once they are done
};

// Entries live apart from the list, so that a pass adding or removing passes while it draws moves nothing
// that is running.
std::vector<std::unique_ptr<Entry>>& Passes() {
    static std::vector<std::unique_ptr<Entry>> passes;
    return passes;
}
int nextHandle = 1;
int running = 0;  // RunAll calls under way

void EraseRemoved() {
    auto& passes = Passes();
    passes.erase(std::remove_if(passes.begin(), passes.end(), [](const auto& e) { return e->removed; }),
                 passes.end());
}
}  // namespace

int Add(int order, CanvasDrawFn draw) {
    auto& passes = Passes();
    int handle = nextHandle++;
    auto e = std::make_unique<Entry>(Entry{handle, order, std::move(draw)});
    // Keep sorted by order; a new pass goes after those of equal order.
    auto at = std::upper_bound(passes.begin(), passes.end(), order,
                               [](int o, const std::unique_ptr<Entry>& x) { return o < x->order; });
    passes.insert(at, std::move(e));
    return handle;
}

void Remove(int handle) {
    for (auto& e : Passes())
        if (e->handle == handle) e->removed = true;
    // While passes run, the entry (perhaps the very one drawing) stays until they are done.
    if (running == 0) EraseRemoved();
}

void RunAll(Gfx::Painter& painter) {
    // The passes as they stand now: ones added while drawing start next frame. The list is kept, so a
    // steady frame allocates nothing here.
    static std::vector<std::vector<Entry*>> lists;
    if (static_cast<int>(lists.size()) <= running) lists.resize(static_cast<size_t>(running) + 1);
    std::vector<Entry*>& now = lists[static_cast<size_t>(running)];
    now.clear();
    for (auto& e : Passes()) now.push_back(e.get());
    ++running;
    for (size_t i = 0; i < now.size(); ++i) {
        // A pass removed by an earlier one this frame is skipped: its owner may be gone.
        Entry* e = lists[static_cast<size_t>(running - 1)][i];
        if (!e->removed && e->draw) e->draw(painter);
    }
    if (--running == 0) EraseRemoved();
}

int Count() {
    int n = 0;
    for (const auto& e : Passes()) n += e->removed ? 0 : 1;
    return n;
}

}  // namespace Engine::CanvasPasses
