/*
 * Draws solid colours, filled and stroked paths, discs, liquids and varying-width lines into an
 * Image, clipped to the area this painter owns. While deferred, a drawing call records a command
 * through Push and copies its operands into flat arrays; otherwise it blends pixels at once.
 * Shapes and uniform strokes are first built in the shared scratch paths and end in the FillPath
 * that takes a view, whose coverage BlendCoverageRows turns into pixels. Round circles skip that
 * route for FillDisc, and varying lines become triangles. Because the scratch buffers are reused,
 * their views hold only until the next call that builds a path.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/painter_record.h"
#include "platform/render/painter_rows.h"

namespace Engine::Gfx {

Painter::Painter(Image& target) : target_(&target) {
    area_ = {0, 0, target.width(), target.height()};
    ResetClip();
}

// Limits a painter to one part of the image. Coordinates remain those of the whole target; only
// area_, and so the widest possible clip, is smaller.
Painter::Painter(Image& target, const IRect& area) : target_(&target), area_(area) {
    ResetClip();
}

// Recorded commands still draw here, so the target image must outlive a painter that has deferred
// work.
Painter::~Painter() {
    Flush();
}

// The flush has to come before target_ changes, or commands recorded for the old image would be
// drawn into the new one. The old clip is dropped because it was cut to the old area.
void Painter::SetTarget(Image& target) {
    Flush();
    target_ = &target;
    area_ = {0, 0, target.width(), target.height()};
    ResetClip();
}

// Cutting by area_ rather than by the image size keeps a band painter inside its own rows even
// when it is given a clip meant for the whole target.
void Painter::SetClip(const IRect& clip) {
    clip_ = clip.Intersect(area_);
}

void Painter::ResetClip() {
    clip_ = area_;
}

void Painter::Clear(ColorF color) {
    if (deferred()) {
        const IRect clip = clip_;
        clip_ = area_;  // a clear takes the whole area, whatever the clip
        // The index passed is the slot the next operand will take. The operand is stored only if
        // Push accepts the command, so a dropped command leaves no orphan entry.
        if (Push(OP_CLEAR, area_.y0, area_.y1, static_cast<uint32_t>(deferred_->fills.size())))
            deferred_->fills.push_back({color, {}, {}, 0, 0, 0, 0, 0});
        // Later calls must see the caller's clip again, whether or not the command was accepted.
        clip_ = clip;
        return;
    }
    const uint32_t px = Premultiply(color);
    if (area_.x0 == 0 && area_.x1 == target_->width()) {
        // Whole rows lie end to end: one fill over the lot.
        std::fill(target_->row(area_.y0),
                  target_->row(area_.y0) +
                      static_cast<size_t>(area_.y1 - area_.y0) * static_cast<size_t>(target_->width()),
                  px);
        return;
    }
    // A narrower area must leave the pixels on either side alone, so each row is filled
    // separately.
    for (int y = area_.y0; y < area_.y1; ++y)
        std::fill(target_->row(y) + area_.x0, target_->row(y) + area_.x1, px);
}

void Painter::DrawMetaballs(std::span<const MetaballDrop> drops, const MetaballStyle& style) {
    if (drops.empty()) return;
    if (deferred()) {
        // A drop's field reaches twice its radius, and the extra 2 pixels leave room for the
        // half-resolution samples. The largest drop sets the margin for the whole set: a radius of
        // 10 gives 22 rows.
        float margin = 2;
        for (const MetaballDrop& d : drops)
            if (std::isfinite(d.radius)) margin = std::max(margin, 2.0f * d.radius + 2.0f);
        const auto [y0, y1] = RowsOf(drops, margin);
        Deferred& d = *deferred_;
        // Liquids ignore the clip: they take the band's whole rows.
        const IRect clip = clip_;
        clip_ = area_;
        if (Push(OP_METABALLS, y0, y1, static_cast<uint32_t>(d.liquids.size()))) {
            // The entry notes where its drops will start, so it must be written before they are
            // appended.
            d.liquids.push_back(
                {style, static_cast<uint32_t>(d.drops.size()), static_cast<uint32_t>(drops.size())});
            d.drops.insert(d.drops.end(), drops.begin(), drops.end());
        }
        clip_ = clip;
        return;
    }
    if (!metaballs_) metaballs_ = std::make_unique<MetaballPass>();
    // Only rows are limited here; the pass works across the full target width.
    metaballs_->Draw(*target_, drops, style, area_.y0, area_.y1);
}

void Painter::FillRect(const IRect& rect, ColorF color) {
    IRect r = rect.Intersect(clip_);
    if (r.empty()) return;
    if (deferred()) {
        if (Push(OP_FILL_RECT, r.y0, r.y1, static_cast<uint32_t>(deferred_->fills.size())))
            deferred_->fills.push_back({color, rect, {}, 0, 0, 0, 0, 0});
        return;
    }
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

// Blends one premultiplied colour through the coverage of the path last given to raster_.Begin, so
// a successful Begin must come first.
void Painter::BlendCoverageRows(uint32_t premul) {
    const IRect& b = raster_.bounds();
    const bool opaque = ChannelA(premul) == 255;
    for (int y = b.y0; y < b.y1; ++y) {
        if (!raster_.ResolveRowRuns(y, runs_)) continue;
        uint32_t* row = target_->row(y);
        for (const CoverageRaster::Run& r : runs_) {
            const float c = r.coverage;
            // Below 1/512 the weight computed further down would round to 0. Above 0.998 counts as
            // full, which leaves partial weights between 1 and 255.
            if (c < 1.0f / 512.0f) continue;
            if (c > 0.998f) {
                // Full coverage: an opaque colour is simply stored.
                if (opaque && !depthTest_) {
                    std::fill(row + r.x0, row + r.x1, premul);
                } else {
                    // An active depth test can hide single pixels inside a run, so the run cannot
                    // be filled in one go.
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
    scratch_.clear();
    for (const auto& c : pixelPath.contours) scratch_.AddContour(c);
    FillPath(scratch_.view(), color);
}

void Painter::FillPath(const PathView& pixelPath, ColorF color) {
    if (color.a <= 0 || pixelPath.empty()) return;
    if (deferred()) {
        // Contour ends are running point indices, so the last one tells how many points are in
        // use; it is capped at the points actually supplied.
        const size_t used = std::min<size_t>(pixelPath.ends.back(), pixelPath.points.size());
        const auto [y0, y1] = RowsOf(pixelPath.points.first(used), 1.0f);
        Deferred& d = *deferred_;
        if (y0 < y1 && Push(OP_FILL_PATH, y0, y1, static_cast<uint32_t>(d.fills.size()))) {
            // Both offsets are the array sizes before the appends below, so the command finds its
            // own slice. Copying matters because the view often points into scratch_, which the
            // next shape overwrites.
            d.fills.push_back({color,
                               {},
                               {},
                               0,
                               static_cast<uint32_t>(d.points.size()),
                               static_cast<uint32_t>(used),
                               static_cast<uint32_t>(d.ends.size()),
                               static_cast<uint32_t>(pixelPath.ends.size())});
            d.points.insert(d.points.end(), pixelPath.points.begin(), pixelPath.points.begin() + used);
            d.ends.insert(d.ends.end(), pixelPath.ends.begin(), pixelPath.ends.end());
        }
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
        // The length of the first transformed axis is the scale: width 2 under a scale of 10 gives
        // la = 100 and a radius of 10.
        const float radius = 0.5f * shape.width * std::sqrt(la);
        // Both tolerances are relative to la, so they work at any zoom. Circles under one pixel in
        // radius take the path route instead.
        if (std::fabs(la - lc) <= 1e-4f * la && std::fabs(dot) <= 1e-4f * la && radius >= 1.0f) {
            FillDisc(toPixels.Apply({0, 0}), radius, color);
            return;
        }
    }
    scratch_.clear();
    scratch_.Append(Shape(shape, toPixels.MaxScale()));
    scratch_.Transform(toPixels);
    FillPath(scratch_.view(), color);
}

void Painter::FillDisc(PointF centre, float radius, ColorF color) {
    if (color.a <= 0 || !(radius > 0) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
        !std::isfinite(radius))
        return;
    // The fade straddles the true edge: radius 10 gives inner 9.5 and outer 10.5, so a pixel
    // centre 10 away gets coverage 0.5 and weight 128.
    const float outer = radius + 0.5f, inner = std::max(0.0f, radius - 0.5f);
    const int y0 = std::max(clip_.y0, static_cast<int>(std::floor(centre.y - outer)));
    const int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(centre.y + outer)));
    if (y0 >= y1) return;
    if (deferred()) {
        if (Push(OP_FILL_DISC, y0, y1, static_cast<uint32_t>(deferred_->fills.size())))
            deferred_->fills.push_back({color, {}, centre, radius, 0, 0, 0, 0});
        return;
    }
    const uint32_t premul = Premultiply(color);
    const bool opaque = ChannelA(premul) == 255;
    for (int y = y0; y < y1; ++y) {
        // Coverage is how far the pixel centre lies inside the edge, over one pixel of fade.
        const float dy = static_cast<float>(y) + 0.5f - centre.y;
        const float dy2 = dy * dy;
        if (dy2 >= outer * outer) continue;
        const float reach = std::sqrt(outer * outer - dy2);
        // Half the width of the fully covered stretch in this row. With -1 no pixel passes the
        // test below, so rows near the top and bottom measure every distance.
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

// The outline is transformed before it is stroked, so the line stays strokePixels wide at any
// scale. It needs its own buffer because the stroke is written to scratch_.
void Painter::StrokeShape(const ShapeDesc& shape, const Affine& toPixels, float strokePixels, ColorF color) {
    outline_.clear();
    outline_.Append(Shape(shape, toPixels.MaxScale()));
    outline_.Transform(toPixels);
    scratch_.clear();
    uint32_t from = 0;
    for (const uint32_t end : outline_.ends) {
        Gfx::StrokePolyline(std::span<const PointF>(outline_.points).subspan(from, end - from), strokePixels,
                            true, LineCap::BUTT, scratch_);
        from = end;
    }
    FillPath(scratch_.view(), color);
}

void Painter::StrokePolyline(std::span<const PointF> points, float widthPixels, bool closed, LineCap cap,
                             ColorF color) {
    scratch_.clear();
    Gfx::StrokePolyline(points, widthPixels, closed, cap, scratch_);
    FillPath(scratch_.view(), color);
}

void Painter::StrokeVarying(std::span<const PointF> pts, std::span<const float> widths,
                            std::span<const ColorF> colors) {
    // The shortest span decides how many points are used; fewer than two make no line.
    size_t n = std::min({pts.size(), widths.size(), colors.size()});
    if (n < 2) return;
    std::vector<Vertex>& verts = stripVertices_;
    verts.clear();
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour; an end point
        // stands in for its missing one.
        PointF prev = pts[i == 0 ? 0 : i - 1], next = pts[i + 1 == n ? i : i + 1];
        float dx = next.x - prev.x, dy = next.y - prev.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Coinciding neighbours give no direction, so a horizontal one is used to avoid dividing
        // by zero.
        if (len < 1e-6f) dx = 1, dy = 0, len = 1;
        float nx = -dy / len, ny = dx / len;
        // Mitre: stretch the offset by 1/cos of the half turn, limited so sharp turns stay bounded.
        float miter = 1.0f;
        if (i > 0 && i + 1 < n) {
            float ax = pts[i].x - prev.x, ay = pts[i].y - prev.y;
            float al = std::sqrt(ax * ax + ay * ay);
            if (al > 1e-6f) {
                // Compares the incoming segment's normal with the averaged one. A right-angle turn
                // between equal segments gives 0.707 and a stretch of 1.41; the floor of 0.5 caps
                // the stretch at 2.
                float cosHalf = std::fabs((-ay / al) * nx + (ax / al) * ny);
                miter = 1.0f / std::max(cosHalf, 0.5f);
            }
        }
        float hw = std::max(0.0f, widths[i]) * 0.5f;
        // Lines thinner than a pixel keep a one-pixel core and fade instead.
        ColorF c = colors[i];
        // Alpha falls from core to fringe, centred on the true edge: width 5 gives core 2 and
        // fringe 3. Width 0.5 gives core 0, fringe 1 and half the alpha.
        float core = hw - 0.5f;
        if (core < 0) {
            c.a *= std::max(0.0f, hw * 2.0f);
            core = 0;
        }
        float fringe = core + 1.0f;
        // Keeping the same colour at zero alpha makes the fringe fade out without shifting its
        // hue.
        ColorF clear = c;
        clear.a = 0;
        PointF p = pts[i];
        verts.push_back({p.x + nx * fringe * miter, p.y + ny * fringe * miter, 0, 0, clear});
        verts.push_back({p.x + nx * core * miter, p.y + ny * core * miter, 0, 0, c});
        verts.push_back({p.x - nx * core * miter, p.y - ny * core * miter, 0, 0, c});
        verts.push_back({p.x - nx * fringe * miter, p.y - ny * fringe * miter, 0, 0, clear});
    }
    std::vector<int>& idx = stripIndices_;
    idx.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 4i to 4i + 3, ordered across the line. Each segment joins two such
        // groups with three quads: fringe, core, fringe. Three points make 12 vertices and 36
        // indices.
        int a = static_cast<int>(i * 4), b = a + 4;
        for (int k = 0; k < 3; ++k) {
            idx.insert(idx.end(), {a + k, b + k, a + k + 1, a + k + 1, b + k, b + k + 1});
        }
    }
    DrawTriangles(verts, idx, {});
}

}  // namespace Engine::Gfx
