#include "platform/render/metaball.h"

#include <algorithm>
#include <cmath>

namespace Engine::Gfx {

// The field is sampled every second pixel: sample (i, j) sits on the centre of full-resolution pixel
// (2i, 2j). Each drop adds (1 - d²/R²)² with support R = 2r, which is exactly THRESHOLD at d = r.

void MetaballPass::Reserve(int targetWidth, int targetHeight) {
    const int fw = std::max(0, targetWidth) / 2 + 2, fh = std::max(0, targetHeight) / 2 + 2;
    if (fw == fw_ && fh == fh_) return;
    fw_ = fw;
    fh_ = fh;
    field_.assign(static_cast<size_t>(fw_) * fh_, 0.0f);
    rowMin_.assign(fh_, fw_);
    rowMax_.assign(fh_, -1);
}

void MetaballPass::Splat(int targetWidth, int targetHeight, std::span<const MetaballDrop> drops, int rowFrom,
                         int rowTo) {
    ClearField();
    tw_ = std::max(0, targetWidth);
    th_ = std::max(0, targetHeight);
    Reserve(tw_, th_);
    // Target rows [rowFrom, rowTo) read field rows rowFrom / 2 … (rowTo - 1) / 2 + 1.
    const int jFrom = std::max(0, rowFrom) / 2, jTo = std::min(fh_ - 1, std::max(0, rowTo - 1) / 2 + 1);
    float radiusSum = 0;
    int counted = 0;
    for (const MetaballDrop& d : drops) {
        if (!(d.radius > 0) || !std::isfinite(d.x) || !std::isfinite(d.y)) continue;
        float R = 2.0f * d.radius;
        float invR2 = 1.0f / (R * R);
        // Field coordinates of the drop centre.
        float cx = (d.x - 0.5f) * 0.5f, cy = (d.y - 0.5f) * 0.5f, fr = R * 0.5f;
        int i0 = std::max(0, static_cast<int>(std::ceil(cx - fr))),
            i1 = std::min(fw_ - 1, static_cast<int>(std::floor(cx + fr)));
        int j0 = std::max(0, static_cast<int>(std::ceil(cy - fr))),
            j1 = std::min(fh_ - 1, static_cast<int>(std::floor(cy + fr)));
        if (i0 > i1 || j0 > j1) continue;
        // The edge softness follows every drop in the field, whichever rows are drawn.
        radiusSum += d.radius;
        ++counted;
        j0 = std::max(j0, jFrom);
        j1 = std::min(j1, jTo);
        for (int j = j0; j <= j1; ++j) {
            float dy = (static_cast<float>(j) - cy) * 2.0f;
            float dy2 = dy * dy * invR2;
            if (dy2 >= 1.0f) continue;
            // Solve the row's extent inside the support once instead of testing every sample.
            float halfSpan = std::sqrt(1.0f - dy2) * fr;
            int a = std::max(i0, static_cast<int>(std::ceil(cx - halfSpan)));
            int b = std::min(i1, static_cast<int>(std::floor(cx + halfSpan)));
            if (a > b) continue;
            float* row = field_.data() + static_cast<size_t>(j) * fw_;
            for (int i = a; i <= b; ++i) {
                float dx = (static_cast<float>(i) - cx) * 2.0f;
                float q = 1.0f - dx * dx * invR2 - dy2;
                if (q > 0) row[i] += q * q;
            }
            rowMin_[j] = std::min(rowMin_[j], a);
            rowMax_[j] = std::max(rowMax_[j], b);
        }
    }
    // The field's slope at a lone drop's edge is 0.75/r per pixel: one pixel of soft edge.
    float meanR = counted ? radiusSum / static_cast<float>(counted) : 4.0f;
    edge_ = std::clamp(0.75f / std::max(meanR, 0.5f), 0.01f, 0.5f);
}

float MetaballPass::FieldAt(int x, int y) const {
    if (field_.empty() || x < 0 || y < 0) return 0;
    int i = x / 2, j = y / 2;
    if (i + 1 >= fw_ || j + 1 >= fh_) return 0;
    auto f = [&](int a, int b) { return field_[static_cast<size_t>(b) * fw_ + a]; };
    float tx = (x & 1) ? 0.5f : 0.0f, ty = (y & 1) ? 0.5f : 0.0f;
    float top = f(i, j) + (f(i + 1, j) - f(i, j)) * tx;
    float bottom = f(i, j + 1) + (f(i + 1, j + 1) - f(i, j + 1)) * tx;
    return top + (bottom - top) * ty;
}

void MetaballPass::Resolve(Image& target, const MetaballStyle& style, int rowFrom, int rowTo) {
    if (field_.empty()) return;
    const float lo = THRESHOLD - edge_ * 0.5f, hi = THRESHOLD + edge_ * 0.5f;
    const float invEdge = 1.0f / (hi - lo);
    const uint32_t body = Premultiply(style.color);
    const bool opaque = ChannelA(body) == 255;
    const bool rim = style.rimWidthPixels > 0 && style.rimColor.a > 0;
    const uint32_t rimPx = Premultiply(style.rimColor);
    // The rim is the band where the field is still below this (slope ~0.75/r per pixel).
    const float rimHi = THRESHOLD + edge_ * std::max(style.rimWidthPixels, 0.0f);
    const int W = std::min(target.width(), tw_), H = std::min(target.height(), th_);
    const int yFrom = std::max(0, rowFrom), yTo = std::min(H, rowTo);
    if (yFrom >= yTo) return;

    auto shade = [&](uint32_t& dst, float f) {
        if (f <= lo) return;
        uint32_t px = body;
        if (rim && f < rimHi) {
            float k = 1.0f - (f - THRESHOLD) / (rimHi - THRESHOLD);
            px = BlendCoverage(body, rimPx, static_cast<uint32_t>(std::clamp(k, 0.0f, 1.0f) * 256.0f));
        }
        if (f >= hi) {
            dst = ChannelA(px) == 255 ? px : BlendOver(dst, px);
        } else {
            dst = BlendCoverage(dst, px, static_cast<uint32_t>((f - lo) * invEdge * 256.0f));
        }
    };

    for (int j = yFrom / 2; j + 1 < fh_ && 2 * j < yTo; ++j) {
        int a = std::min(rowMin_[j], rowMin_[j + 1]);
        int b = std::max(rowMax_[j], rowMax_[j + 1]);
        if (b < a) continue;
        a = std::max(0, a - 1);
        b = std::min(fw_ - 2, b);
        const float* r0 = field_.data() + static_cast<size_t>(j) * fw_;
        const float* r1 = r0 + fw_;
        int y0 = 2 * j, y1 = 2 * j + 1;
        uint32_t* d0 = y0 >= yFrom && y0 < yTo ? target.row(y0) : nullptr;
        uint32_t* d1 = y1 >= yFrom && y1 < yTo ? target.row(y1) : nullptr;
        for (int i = a; i <= b; ++i) {
            float f00 = r0[i], f10 = r0[i + 1], f01 = r1[i], f11 = r1[i + 1];
            float mx = std::max(std::max(f00, f10), std::max(f01, f11));
            if (mx <= lo) continue;
            int x0 = 2 * i, x1 = 2 * i + 1;
            float mn = std::min(std::min(f00, f10), std::min(f01, f11));
            if (mn >= (rim ? rimHi : hi) && opaque) {
                // Deep inside the liquid: the whole 2 × 2 block is the body colour.
                if (d0 && x0 < W) d0[x0] = body;
                if (d0 && x1 < W) d0[x1] = body;
                if (d1 && x0 < W) d1[x0] = body;
                if (d1 && x1 < W) d1[x1] = body;
                continue;
            }
            if (d0 && x0 < W) shade(d0[x0], f00);
            if (d0 && x1 < W) shade(d0[x1], 0.5f * (f00 + f10));
            if (d1 && x0 < W) shade(d1[x0], 0.5f * (f00 + f01));
            if (d1 && x1 < W) shade(d1[x1], 0.25f * (f00 + f10 + f01 + f11));
        }
    }
}

void MetaballPass::Draw(Image& target, std::span<const MetaballDrop> drops, const MetaballStyle& style) {
    Draw(target, drops, style, 0, target.height());
}

void MetaballPass::Draw(Image& target, std::span<const MetaballDrop> drops, const MetaballStyle& style,
                        int rowFrom, int rowTo) {
    Splat(target.width(), target.height(), drops, rowFrom, rowTo);
    Resolve(target, style, rowFrom, rowTo);
}

void MetaballPass::ClearField() {
    // Clear only what the last drops touched, so each layer starts from an empty field cheaply.
    for (int j = 0; j < fh_; ++j) {
        if (rowMax_[j] < rowMin_[j]) continue;
        float* row = field_.data() + static_cast<size_t>(j) * fw_;
        std::fill(row + rowMin_[j], row + rowMax_[j] + 1, 0.0f);
        rowMin_[j] = fw_;
        rowMax_[j] = -1;
    }
}

}  // namespace Engine::Gfx
