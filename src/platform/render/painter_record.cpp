// Deferred drawing: the frame's record, its replay in bands on the rasterizer's threads, the depth state
// that is recorded with it, and the kept shapes.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <numeric>

#include "platform/render/painter_record.h"
#include "platform/render/raster_threads.h"

namespace Engine::Gfx {

// Band height and the most bands per rasterizer thread (see Flush).
constexpr int BAND_ROWS = 40;
constexpr int BANDS_PER_THREAD = 16;
// The room of the kept shapes: table slots (a power of two, at most half of them used), points and contours.
constexpr size_t SHAPE_SLOTS = 1024;
constexpr size_t SHAPE_POINTS = 32768;
constexpr size_t SHAPE_ENDS = 2048;

void Painter::Deferred::Clear() {
    commands.clear();
    fills.clear();
    triangles.clear();
    pictures.clear();
    liquids.clear();
    dissolves.clear();
    points.clear();
    ends.clear();
    vertices.clear();
    indices.clear();
    drops.clear();
}

int Painter::Deferred::AddDissolve(const Dissolve* d) {
    if (!d) return -1;
    dissolves.push_back(*d);
    return static_cast<int>(dissolves.size()) - 1;
}

PathView Painter::Deferred::PathOf(const Fill& f) const {
    return {std::span<const PointF>(points).subspan(f.firstPoint, f.pointCount),
            std::span<const uint32_t>(ends).subspan(f.firstEnd, f.endCount)};
}

bool Painter::ShapeStore::Key::operator==(const Key& o) const {
    return detail == o.detail && std::memcmp(&desc, &o.desc, sizeof desc) == 0;
}

size_t Painter::ShapeStore::Key::Hash() const {
    unsigned char bytes[sizeof desc];
    std::memcpy(bytes, &desc, sizeof bytes);
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(detail);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void Painter::ShapeStore::Empty() {
    for (Slot& s : slots) s.used = false;
    used = 0;
    store.clear();
}

PathView Painter::Shape(const ShapeDesc& shape, float pixelsPerUnit) {
    if (!shapes_) {
        shapes_ = std::make_unique<ShapeStore>();
        shapes_->slots.resize(SHAPE_SLOTS);
        shapes_->store.points.reserve(SHAPE_POINTS);
        shapes_->store.ends.reserve(SHAPE_ENDS);
    }
    ShapeStore& s = *shapes_;
    auto viewOf = [&s](const ShapeStore::Slot& e) {
        return PathView{std::span<const PointF>(s.store.points).subspan(e.firstPoint, e.pointCount),
                        std::span<const uint32_t>(s.store.ends).subspan(e.firstEnd, e.endCount)};
    };
    const ShapeStore::Key key{shape, ShapeDetail(shape, pixelsPerUnit)};
    const size_t mask = SHAPE_SLOTS - 1;
    size_t at = key.Hash() & mask;
    for (; s.slots[at].used; at = (at + 1) & mask)
        if (s.slots[at].key == key) return viewOf(s.slots[at]);
    s.built.clear();
    BuildShape(shape, pixelsPerUnit, s.built);
    const size_t points = s.built.points.size(), ends = s.built.ends.size();
    if (points > SHAPE_POINTS || ends > SHAPE_ENDS) return s.built.view();
    if (s.used + 1 > SHAPE_SLOTS / 2 || s.store.points.size() + points > SHAPE_POINTS ||
        s.store.ends.size() + ends > SHAPE_ENDS) {
        s.Empty();
        at = key.Hash() & mask;
    }
    ShapeStore::Slot& slot = s.slots[at];
    slot = {key,
            static_cast<uint32_t>(s.store.points.size()),
            static_cast<uint32_t>(points),
            static_cast<uint32_t>(s.store.ends.size()),
            static_cast<uint32_t>(ends),
            true};
    ++s.used;
    s.store.points.insert(s.store.points.end(), s.built.points.begin(), s.built.points.end());
    s.store.ends.insert(s.store.ends.end(), s.built.ends.begin(), s.built.ends.end());
    return viewOf(slot);
}

bool Painter::Push(int op, int y0, int y1, uint32_t at) {
    const int top = std::max(y0, clip_.y0), bottom = std::min(y1, clip_.y1);
    if (top >= bottom) return false;
    deferred_->commands.push_back({top, bottom, clip_, op, at, 0});
    return true;
}

void Painter::RecordState(int op, float value) {
    deferred_->commands.push_back({area_.y0, area_.y1, clip_, op, 0, value});
}

void Painter::Defer() {
    if (!deferred_) deferred_ = std::make_unique<Deferred>();
    if (deferred_->on) return;
    deferred_->on = true;
    deferred_->depthOn = depthOn_;
    deferred_->depthTest = depthTest_;
    deferred_->depthValue = depthValue_;
}

bool Painter::deferred() const {
    return deferred_ && deferred_->on;
}

void Painter::Replay(const Deferred& d, const Command& c) {
    switch (c.op) {
        case OP_CLEAR:
            Clear(d.fills[c.at].color);
            break;
        case OP_FILL_RECT:
            FillRect(d.fills[c.at].rect, d.fills[c.at].color);
            break;
        case OP_FILL_PATH:
            FillPath(d.PathOf(d.fills[c.at]), d.fills[c.at].color);
            break;
        case OP_FILL_DISC: {
            const Deferred::Fill& f = d.fills[c.at];
            FillDisc(f.centre, f.radius, f.color);
            break;
        }
        case OP_TRIANGLES: {
            const Deferred::Triangles& t = d.triangles[c.at];
            TriangleStyle style = t.style;
            style.dissolve = t.dissolve < 0 ? nullptr : &d.dissolves[static_cast<size_t>(t.dissolve)];
            DrawTriangles(std::span<const Vertex>(d.vertices).subspan(t.firstVertex, t.vertexCount),
                          std::span<const int>(d.indices).subspan(t.firstIndex, t.indexCount), style);
            break;
        }
        case OP_IMAGE: {
            const Deferred::Picture& p = d.pictures[c.at];
            DrawImage(*p.image, p.toPixels, p.tint,
                      p.dissolve < 0 ? nullptr : &d.dissolves[static_cast<size_t>(p.dissolve)]);
            break;
        }
        case OP_METABALLS: {
            const Deferred::Liquid& l = d.liquids[c.at];
            DrawMetaballs(std::span<const MetaballDrop>(d.drops).subspan(l.firstDrop, l.dropCount), l.style);
            break;
        }
        case OP_ENABLE_DEPTH:
            EnableDepth(c.value != 0);
            break;
        case OP_CLEAR_DEPTH:
            ClearDepth();
            break;
        case OP_SET_DEPTH_TEST:
            SetDepthTest(c.value);
            break;
        case OP_CLEAR_DEPTH_TEST:
            ClearDepthTest();
            break;
    }
}

void Painter::Flush() {
    if (!deferred()) return;
    Deferred& d = *deferred_;
    d.on = false;
    const int height = area_.y1 - area_.y0;
    // The depth buffer keeps its room while off: a frame that turns depth on again allocates nothing.
    auto settleDepth = [this] { depth_ = depthOn_ ? depthStore_.data() : nullptr; };
    if (d.commands.empty() || height <= 0) {
        d.Clear();
        return settleDepth();
    }
    // Many more bands than threads, taken in turn, even out a frame whose drawing crowds into part of the
    // picture; a band walks the edges of every shape that crosses it, so bands stay a few dozen rows tall.
    const int threads = RasterThreads::Count();
    const int count = threads <= 1 ? 1 : std::clamp(height / BAND_ROWS, 1, threads * BANDS_PER_THREAD);
    // One painter per thread, with its own scratch (coverage rows, metaball field), moved from band to band.
    auto& slots = d.slots;
    while (static_cast<int>(slots.size()) < threads)
        slots.push_back(std::unique_ptr<Painter>(new Painter(*target_, area_)));
    // Each thread's scratch is sized for any band up front: whichever thread a band falls to, no frame
    // allocates once the first has been drawn.
    const int bandRows = (height + count - 1) / count + 1;
    for (int i = 0; i < threads; ++i) {
        Painter& p = *slots[static_cast<size_t>(i)];
        // A lone thread draws the picture as one band: its scratch grows to the largest shape and stays.
        if (count > 1) p.raster_.Reserve(area_.x1 - area_.x0, bandRows, p.runs_);
        if (!d.liquids.empty()) {
            if (!p.metaballs_) p.metaballs_ = std::make_unique<MetaballPass>();
            p.metaballs_->Reserve(target_->width(), target_->height());
        }
    }
    // The costliest bands of the last frame go first; a frame is much like the one before.
    if (static_cast<int>(d.bandCost.size()) != count) {
        d.bandCost.assign(static_cast<size_t>(count), 0.0f);
        d.bandOrder.resize(static_cast<size_t>(count));
    }
    std::iota(d.bandOrder.begin(), d.bandOrder.end(), 0);
    std::sort(d.bandOrder.begin(), d.bandOrder.end(), [&](int a, int b) {
        return d.bandCost[a] > d.bandCost[b] || (d.bandCost[a] == d.bandCost[b] && a < b);
    });
    const IRect whole = clip_;
    auto drawBand = [&](int k, int slot) {
        using Clock = std::chrono::steady_clock;
        const auto start = count > 1 ? Clock::now() : Clock::time_point{};
        const int b = d.bandOrder[static_cast<size_t>(k)];
        Painter& p = *slots[static_cast<size_t>(slot)];
        p.target_ = target_;
        p.area_ = {area_.x0, area_.y0 + height * b / count, area_.x1, area_.y0 + height * (b + 1) / count};
        p.depthOwner_ = this;
        p.depthOn_ = d.depthOn;
        p.depth_ = d.depthOn ? depthStore_.data() : nullptr;
        p.depthTest_ = d.depthTest;
        p.depthValue_ = d.depthValue;
        for (const Command& c : d.commands) {
            if (c.y1 <= p.area_.y0 || c.y0 >= p.area_.y1) continue;
            p.SetClip(c.clip);
            p.Replay(d, c);
        }
        p.ResetClip();
        if (count > 1)
            d.bandCost[static_cast<size_t>(b)] = std::chrono::duration<float>(Clock::now() - start).count();
    };
    RasterThreads::Run(count, drawBand);
    clip_ = whole;
    d.Clear();
    settleDepth();
}

// The depth state fields always hold the state as last set; under deferral the change is also recorded
// for the bands, and the buffer is sized here once, so that the bands only clear and use their own rows.
void Painter::EnableDepth(bool on) {
    depthOn_ = on;
    if (!on) depthTest_ = false;
    if (deferred()) {
        if (on)
            depthStore_.resize(static_cast<size_t>(target_->width()) *
                               static_cast<size_t>(target_->height()));
        RecordState(OP_ENABLE_DEPTH, on ? 1.0f : 0.0f);
        return;
    }
    if (!on) {
        depth_ = nullptr;
        return;
    }
    if (depthOwner_) {
        depth_ = depthOwner_->depthStore_.data();
    } else {
        depthStore_.resize(static_cast<size_t>(target_->width()) * static_cast<size_t>(target_->height()));
        depth_ = depthStore_.data();
    }
    ClearDepth();
}

void Painter::ClearDepth() {
    if (deferred()) {
        RecordState(OP_CLEAR_DEPTH, 0);
        return;
    }
    if (!depth_) return;
    const size_t w = static_cast<size_t>(target_->width());
    std::fill(depth_ + static_cast<size_t>(area_.y0) * w, depth_ + static_cast<size_t>(area_.y1) * w,
              std::numeric_limits<float>::infinity());
}

void Painter::SetDepthTest(float z) {
    depthTest_ = depthOn_;
    depthValue_ = z;
    if (deferred()) RecordState(OP_SET_DEPTH_TEST, z);
}

void Painter::ClearDepthTest() {
    depthTest_ = false;
    if (deferred()) RecordState(OP_CLEAR_DEPTH_TEST, 0);
}

float Painter::DepthAt(int x, int y) const {
    if (!depth_ || x < 0 || y < 0 || x >= target_->width() || y >= target_->height())
        return std::numeric_limits<float>::infinity();
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(target_->width()) + x];
}

}  // namespace Engine::Gfx
