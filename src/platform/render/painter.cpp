#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/render/painter_rows.h"
#include "platform/render/raster_threads.h"

namespace Engine::Gfx {

// Band height and the most bands per rasterizer thread (see Flush).
constexpr int BAND_ROWS = 40;
constexpr int BANDS_PER_THREAD = 16;

struct Painter::Command {
    IRect clip;
    int y0, y1;  // the target rows it may touch
    std::function<void(Painter&)> draw;
};

struct Painter::Deferred {
    bool on = false;
    bool depthOn = false, depthTest = false;  // the depth state when deferral began, where the bands start
    float depthValue = 0;
    std::vector<Command> commands;
    std::vector<std::unique_ptr<Painter>> slots;  // one band painter per rasterizer thread
};

Painter::Painter(Image& target) : target_(&target) {
    area_ = {0, 0, target.width(), target.height()};
    ResetClip();
}

Painter::Painter(Image& target, const IRect& area) : target_(&target), area_(area) {
    ResetClip();
}

Painter::~Painter() {
    Flush();
}

void Painter::SetTarget(Image& target) {
    Flush();
    target_ = &target;
    area_ = {0, 0, target.width(), target.height()};
    ResetClip();
}

void Painter::SetClip(const IRect& clip) {
    clip_ = clip.Intersect(area_);
}

void Painter::ResetClip() {
    clip_ = area_;
}

void Painter::Push(int y0, int y1, std::function<void(Painter&)> draw) {
    const int top = std::max(y0, clip_.y0), bottom = std::min(y1, clip_.y1);
    if (top < bottom) deferred_->commands.push_back({clip_, top, bottom, std::move(draw)});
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

void Painter::Flush() {
    if (!deferred()) return;
    deferred_->on = false;
    std::vector<Command> commands = std::move(deferred_->commands);
    deferred_->commands.clear();
    const int height = area_.y1 - area_.y0;
    auto settleDepth = [this] {
        depth_ = depthOn_ ? depthStore_.data() : nullptr;
        if (!depthOn_) {
            depthStore_.clear();
            depthStore_.shrink_to_fit();
        }
    };
    if (commands.empty() || height <= 0) return settleDepth();
    // Many more bands than threads, taken in turn, even out a frame whose drawing crowds into part of the
    // picture; a band walks the edges of every shape that crosses it, so bands stay a few dozen rows tall.
    const int threads = RasterThreads::Count();
    const int count = threads <= 1 ? 1 : std::clamp(height / BAND_ROWS, 1, threads * BANDS_PER_THREAD);
    // One painter per thread, with its own scratch (coverage rows, metaball field), moved from band to band.
    auto& slots = deferred_->slots;
    while (static_cast<int>(slots.size()) < threads)
        slots.push_back(std::unique_ptr<Painter>(new Painter(*target_, area_)));
    const Deferred& start = *deferred_;
    const IRect whole = clip_;
    RasterThreads::Run(count, [&](int b, int slot) {
        Painter& p = *slots[static_cast<size_t>(slot)];
        p.target_ = target_;
        p.area_ = {area_.x0, area_.y0 + height * b / count, area_.x1, area_.y0 + height * (b + 1) / count};
        p.depthOwner_ = this;
        p.depthOn_ = start.depthOn;
        p.depth_ = start.depthOn ? depthStore_.data() : nullptr;
        p.depthTest_ = start.depthTest;
        p.depthValue_ = start.depthValue;
        for (const Command& c : commands) {
            if (c.y1 <= p.area_.y0 || c.y0 >= p.area_.y1) continue;
            p.SetClip(c.clip);
            c.draw(p);
        }
        p.ResetClip();
    });
    clip_ = whole;
    settleDepth();
}

void Painter::Clear(ColorF color) {
    if (Record(area_.y0, area_.y1, [color](Painter& p) { p.Clear(color); })) return;
    const uint32_t px = Premultiply(color);
    if (area_.x0 == 0 && area_.y0 == 0 && area_.x1 == target_->width() && area_.y1 == target_->height()) {
        target_->Fill(px);
        return;
    }
    for (int y = area_.y0; y < area_.y1; ++y)
        std::fill(target_->row(y) + area_.x0, target_->row(y) + area_.x1, px);
}

void Painter::DrawMetaballs(std::span<const MetaballDrop> drops, const MetaballStyle& style) {
    if (drops.empty()) return;
    if (deferred()) {
        float margin = 2;
        for (const MetaballDrop& d : drops)
            if (std::isfinite(d.radius)) margin = std::max(margin, 2.0f * d.radius + 2.0f);
        const auto [y0, y1] = RowsOf(drops, margin);
        std::vector<MetaballDrop> copy(drops.begin(), drops.end());
        // Liquids ignore the clip: they take the band's whole rows.
        const IRect clip = clip_;
        clip_ = area_;
        Record(y0, y1, [copy = std::move(copy), style](Painter& p) { p.DrawMetaballs(copy, style); });
        clip_ = clip;
        return;
    }
    if (!metaballs_) metaballs_ = std::make_unique<MetaballPass>();
    metaballs_->Draw(*target_, drops, style, area_.y0, area_.y1);
}

void Painter::RecordState(std::function<void(Painter&)> change) {
    deferred_->commands.push_back({clip_, area_.y0, area_.y1, std::move(change)});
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
        RecordState([on](Painter& p) { p.EnableDepth(on); });
        return;
    }
    if (!on) {
        depth_ = nullptr;
        if (!depthOwner_) {
            depthStore_.clear();
            depthStore_.shrink_to_fit();
        }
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
        RecordState([](Painter& p) { p.ClearDepth(); });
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
    if (deferred()) RecordState([z](Painter& p) { p.SetDepthTest(z); });
}

void Painter::ClearDepthTest() {
    depthTest_ = false;
    if (deferred()) RecordState([](Painter& p) { p.ClearDepthTest(); });
}

float Painter::DepthAt(int x, int y) const {
    if (!depth_ || x < 0 || y < 0 || x >= target_->width() || y >= target_->height())
        return std::numeric_limits<float>::infinity();
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(target_->width()) + x];
}

void Painter::FillRect(const IRect& rect, ColorF color) {
    IRect r = rect.Intersect(clip_);
    if (r.empty()) return;
    if (Record(r.y0, r.y1, [rect, color](Painter& p) { p.FillRect(rect, color); })) return;
    uint32_t p = Premultiply(color);
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = target_->row(y);
        if (ChannelA(p) == 255) {
            std::fill(row + r.x0, row + r.x1, p);
        } else {
            for (int x = r.x0; x < r.x1; ++x) row[x] = BlendOver(row[x], p);
        }
    }
}

void Painter::BlendCoverageRows(uint32_t premul) {
    const IRect& b = raster_.bounds();
    const bool opaque = ChannelA(premul) == 255;
    for (int y = b.y0; y < b.y1; ++y) {
        if (!raster_.ResolveRowRuns(y, runs_)) continue;
        uint32_t* row = target_->row(y);
        for (const CoverageRaster::Run& r : runs_) {
            const float c = r.coverage;
            if (c < 1.0f / 512.0f) continue;
            if (c > 0.998f) {
                // Full coverage: an opaque colour is simply stored.
                if (opaque && !depthTest_) {
                    std::fill(row + r.x0, row + r.x1, premul);
                } else {
                    for (int x = r.x0; x < r.x1; ++x)
                        if (!Hidden(x, y)) row[x] = opaque ? premul : BlendOver(row[x], premul);
                }
                continue;
            }
            const uint32_t weight = static_cast<uint32_t>(c * 256.0f + 0.5f);
            for (int x = r.x0; x < r.x1; ++x)
                if (!Hidden(x, y)) row[x] = BlendCoverage(row[x], premul, weight);
        }
    }
}

void Painter::FillPath(const Path& pixelPath, ColorF color) {
    if (color.a <= 0 || pixelPath.empty()) return;
    if (deferred()) {
        int y0 = 0, y1 = 0;
        for (const auto& c : pixelPath.contours) {
            const auto [a, b] = RowsOf(c, 1.0f);
            if (a >= b) continue;
            y0 = y0 < y1 ? std::min(y0, a) : a;
            y1 = std::max(y1, b);
        }
        Record(y0, y1, [pixelPath, color](Painter& p) { p.FillPath(pixelPath, color); });
        return;
    }
    if (!raster_.Begin(pixelPath, clip_)) return;
    BlendCoverageRows(Premultiply(color));
}

void Painter::FillShape(const ShapeDesc& shape, const Affine& toPixels, ColorF color) {
    if (shape.kind == ShapeKind::CIRCLE && shape.width == shape.height && shape.width > 0) {
        // A transform whose two axes are square to each other and of one length keeps a circle round.
        const float la = toPixels.a * toPixels.a + toPixels.b * toPixels.b;
        const float lc = toPixels.c * toPixels.c + toPixels.d * toPixels.d;
        const float dot = toPixels.a * toPixels.c + toPixels.b * toPixels.d;
        const float radius = 0.5f * shape.width * std::sqrt(la);
        if (std::fabs(la - lc) <= 1e-4f * la && std::fabs(dot) <= 1e-4f * la && radius >= 1.0f) {
            FillDisc(toPixels.Apply({0, 0}), radius, color);
            return;
        }
    }
    Path p = BuildShape(shape, toPixels.MaxScale());
    p.Transform(toPixels);
    FillPath(p, color);
}

void Painter::FillDisc(PointF centre, float radius, ColorF color) {
    if (color.a <= 0 || !(radius > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(radius))
        return;
    const float outer = radius + 0.5f, inner = std::max(0.0f, radius - 0.5f);
    const int y0 = std::max(clip_.y0, static_cast<int>(std::floor(centre.y - outer)));
    const int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(centre.y + outer)));
    if (y0 >= y1) return;
    if (Record(y0, y1, [centre, radius, color](Painter& p) { p.FillDisc(centre, radius, color); })) return;
    const uint32_t premul = Premultiply(color);
    const bool opaque = ChannelA(premul) == 255;
    for (int y = y0; y < y1; ++y) {
        // Coverage is how far the pixel centre lies inside the edge, over one pixel of fade.
        const float dy = static_cast<float>(y) + 0.5f - centre.y;
        const float dy2 = dy * dy;
        if (dy2 >= outer * outer) continue;
        const float reach = std::sqrt(outer * outer - dy2);
        const float full = dy2 < inner * inner ? std::sqrt(inner * inner - dy2) : -1.0f;
        const int xs = std::max(clip_.x0, static_cast<int>(std::floor(centre.x - reach)));
        const int xe = std::min(clip_.x1, static_cast<int>(std::ceil(centre.x + reach)));
        uint32_t* row = target_->row(y);
        for (int x = xs; x < xe; ++x) {
            if (Hidden(x, y)) continue;
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            if (std::fabs(dx) <= full) {
                row[x] = opaque ? premul : BlendOver(row[x], premul);
                continue;
            }
            const float c = outer - std::sqrt(dx * dx + dy2);
            if (c < 1.0f / 512.0f) continue;
            if (c > 0.998f) {
                row[x] = opaque ? premul : BlendOver(row[x], premul);
            } else {
                row[x] = BlendCoverage(row[x], premul, static_cast<uint32_t>(c * 256.0f + 0.5f));
            }
        }
    }
}

void Painter::StrokeShape(const ShapeDesc& shape, const Affine& toPixels, float strokePixels, ColorF color) {
    Path p = BuildShape(shape, toPixels.MaxScale());
    p.Transform(toPixels);
    Path stroke;
    for (const auto& c : p.contours) stroke.Append(Gfx::StrokePolyline(c, strokePixels, true, LineCap::BUTT));
    FillPath(stroke, color);
}

void Painter::StrokePolyline(std::span<const PointF> points, float widthPixels, bool closed, LineCap cap,
                             ColorF color) {
    FillPath(Gfx::StrokePolyline(points, widthPixels, closed, cap), color);
}

void Painter::StrokeVarying(std::span<const PointF> pts, std::span<const float> widths,
                            std::span<const ColorF> colors) {
    size_t n = std::min({pts.size(), widths.size(), colors.size()});
    if (n < 2) return;
    std::vector<Vertex> verts;
    verts.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
        PointF prev = pts[i == 0 ? 0 : i - 1], next = pts[i + 1 == n ? i : i + 1];
        float dx = next.x - prev.x, dy = next.y - prev.y;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-6f) dx = 1, dy = 0, len = 1;
        float nx = -dy / len, ny = dx / len;
        // Mitre: stretch the offset by 1/cos of the half turn, limited so sharp turns stay bounded.
        float miter = 1.0f;
        if (i > 0 && i + 1 < n) {
            float ax = pts[i].x - prev.x, ay = pts[i].y - prev.y;
            float al = std::sqrt(ax * ax + ay * ay);
            if (al > 1e-6f) {
                float cosHalf = std::fabs((-ay / al) * nx + (ax / al) * ny);
                miter = 1.0f / std::max(cosHalf, 0.5f);
            }
        }
        float hw = std::max(0.0f, widths[i]) * 0.5f;
        // Lines thinner than a pixel keep a one-pixel core and fade instead.
        ColorF c = colors[i];
        float core = hw - 0.5f;
        if (core < 0) {
            c.a *= std::max(0.0f, hw * 2.0f);
            core = 0;
        }
        float fringe = core + 1.0f;
        ColorF clear = c;
        clear.a = 0;
        PointF p = pts[i];
        verts.push_back({p.x + nx * fringe * miter, p.y + ny * fringe * miter, 0, 0, clear});
        verts.push_back({p.x + nx * core * miter, p.y + ny * core * miter, 0, 0, c});
        verts.push_back({p.x - nx * core * miter, p.y - ny * core * miter, 0, 0, c});
        verts.push_back({p.x - nx * fringe * miter, p.y - ny * fringe * miter, 0, 0, clear});
    }
    std::vector<int> idx;
    idx.reserve((n - 1) * 18);
    for (size_t i = 0; i + 1 < n; ++i) {
        int a = static_cast<int>(i * 4), b = a + 4;
        for (int k = 0; k < 3; ++k) {
            idx.insert(idx.end(), {a + k, b + k, a + k + 1, a + k + 1, b + k, b + k + 1});
        }
    }
    DrawTriangles(verts, idx, {});
}

}  // namespace Engine::Gfx
