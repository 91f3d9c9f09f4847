// The painter's textured rasters: triangles (vertex colours, a repeating texture, dissolve, depth) and images
// (bilinear, tinted, dissolve), with their samplers and the dissolve's built-in noise. The rest of the
// painter (paths, discs, strokes, deferral into bands, depth state) is in painter.cpp.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/painter_record.h"
#include "platform/render/painter_rows.h"

namespace Engine::Gfx {

namespace {

// Colour whose r, g and b are already multiplied by its alpha. DrawTriangles interpolates vertex
// colours in this form, so a vertex of alpha 0 adds none of its own colour to the blend.
struct PremulF {
    float r = 0, g = 0, b = 0, a = 0;
};

// Clamping before the multiplication keeps each channel between 0 and alpha: (2, 0.5, 0, 0.5)
// becomes (0.5, 0.25, 0, 0.5).
PremulF ToPremulF(const ColorF& c) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return {std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a, std::clamp(c.b, 0.0f, 1.0f) * a,
            a};
}

// Alpha is clamped first because it then serves as the upper limit of the colour channels:
// interpolated values of 1.001 in both r and a pack as 1.
uint32_t PackPremulF(float r, float g, float b, float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    // Colour channels never exceed alpha in premultiplied form.
    return PackRgba(ToByte(std::min(r, a)), ToByte(std::min(g, a)), ToByte(std::min(b, a)), ToByte(a));
}

// Rounded once per channel: two separately rounded halves of a full channel can sum to 256, which would spill
// into the next channel (an opaque texture scaled up showed transparent holes).
uint32_t Lerp256(uint32_t p, uint32_t q, uint32_t t) {
    // The weights sum to 256 and t may be 0 to 256 inclusive, where 256 yields q exactly. Two
    // channels share each multiplication in 16-bit lanes; the largest lane value, 255 * 256 + 128
    // = 65408, stays below 65536, so nothing carries into the neighbouring lane.
    const uint32_t u = 256 - t;
    const uint32_t rb = (((p & 0x00FF00FFu) * u + (q & 0x00FF00FFu) * t + 0x00800080u) >> 8) & 0x00FF00FFu;
    // This pair is shifted down before the multiplication, so its results land in the high byte of
    // each lane, already in place; only the mask is needed.
    const uint32_t ga =
        (((p >> 8) & 0x00FF00FFu) * u + ((q >> 8) & 0x00FF00FFu) * t + 0x00800080u) & 0xFF00FF00u;
    return rb | ga;
}

// Bilinear sample of a premultiplied image at texel-centre coordinates; outside reads as transparent.
uint32_t SampleClamp(const Image& img, float sx, float sy) {
    // Floor, not truncation, so that a coordinate below 0 still gets a fraction counted upwards
    // from the texel on its left. DrawImage clamps its coordinates to the last texel centre, where
    // the fraction is 0 and the neighbour beyond the border has no weight.
    float fx = std::floor(sx), fy = std::floor(sy);
    int x = static_cast<int>(fx), y = static_cast<int>(fy);
    uint32_t tx = static_cast<uint32_t>((sx - fx) * 256.0f), ty = static_cast<uint32_t>((sy - fy) * 256.0f);
    uint32_t top = Lerp256(img.At(x, y), img.At(x + 1, y), tx);
    uint32_t bottom = Lerp256(img.At(x, y + 1), img.At(x + 1, y + 1), tx);
    return Lerp256(top, bottom, ty);
}

// The remainder in C++ takes the sign of v, so a negative one is moved up by n: -1 with n = 8
// gives 7. n must be positive.
int Wrap(int v, int n) {
    v %= n;
    return v < 0 ? v + n : v;
}

// Bilinear sample with the texture repeating, at normalised coordinates (v = 0 is the top row).
uint32_t SampleRepeat(const Image& img, float u, float v) {
    // Texel centres lie at halves, hence the 0.5. With a width of 4, u = 0 gives sx = -0.5: the
    // floor is -1, which wraps to column 3, and the weight is 128, an even mix of the last and
    // first columns, so the seam is filtered like the inside.
    float sx = u * static_cast<float>(img.width()) - 0.5f, sy = v * static_cast<float>(img.height()) - 0.5f;
    float fx = std::floor(sx), fy = std::floor(sy);
    int x0 = Wrap(static_cast<int>(fx), img.width()), y0 = Wrap(static_cast<int>(fy), img.height());
    // x0 and y0 are already in range, so the neighbour needs one comparison rather than another
    // remainder. In a texture one texel wide both columns are 0.
    int x1 = x0 + 1 == img.width() ? 0 : x0 + 1, y1 = y0 + 1 == img.height() ? 0 : y0 + 1;
    uint32_t tx = static_cast<uint32_t>((sx - fx) * 256.0f), ty = static_cast<uint32_t>((sy - fy) * 256.0f);
    const uint32_t* r0 = img.row(y0);
    const uint32_t* r1 = img.row(y1);
    return Lerp256(Lerp256(r0[x0], r0[x1], tx), Lerp256(r1[x0], r1[x1], tx), ty);
}

// How much of a texel survives the dissolve (0..256) and how strongly it glows (0..256).
struct DissolveState {
    // Set only when the dissolve is active and not gone; ApplyDissolve dereferences it without a
    // check.
    const Image* noise;
    // The noise threshold, and the width of the soft band around it in noise units (0..1).
    float t, e;
    uint32_t edge;
    bool active;
    // Nothing is left to draw: callers return at once, and the noise, threshold and edge colour
    // are not filled in.
    bool gone;
};

// Works out once per draw what ApplyDissolve needs for each pixel. A null d or an amount of 0 or
// less leaves the state inactive, and the pixel loops then skip the dissolve.
DissolveState PrepareDissolve(const Dissolve* d) {
    DissolveState s{nullptr, 0, 0.06f, 0, false, false};
    if (!d || d->amount <= 0) return s;
    s.active = true;
    if (d->amount >= 1) {
        s.gone = true;
        return s;
    }
    s.noise = d->noise && !d->noise->empty() ? d->noise : &DefaultNoise();
    // The lower limit keeps ApplyDissolve from dividing by zero when the edge width is 0.
    s.e = std::max(0.005f, d->edgeWidth);
    // The threshold runs to 1 + e rather than 1, so that as the amount nears 1 even the brightest
    // noise fades out and there is no jump to the gone state.
    s.t = d->amount * (1 + s.e);
    s.edge = Premultiply(d->edgeColor);
    return s;
}

// Compares the noise at (u, v) with the threshold. With amount 0.5 and e = 0.1, t is 0.55: noise
// up to 0.45 is removed, from 0.45 to 0.55 the pixel fades in wholly in the edge colour, and from
// 0.55 to 0.65 the glow gives way to the pixel's own colour.
uint32_t ApplyDissolve(const DissolveState& s, uint32_t px, float u, float v) {
    float n = static_cast<float>(ChannelR(SampleRepeat(*s.noise, u, v))) / 255.0f;
    float keep = std::clamp((n + s.e - s.t) / s.e, 0.0f, 1.0f);
    if (keep <= 0) return 0;
    float glow = 1.0f - std::clamp((n - s.t) / s.e, 0.0f, 1.0f);
    if (glow > 0) {
        // The rim takes the edge colour but keeps the texel's own alpha.
        uint32_t a = ChannelA(px);
        // Adding a >> 7 stretches 0..255 to 0..256, so an opaque texel takes the edge colour at
        // full strength (255 becomes 256).
        uint32_t rim = ScalePixel(s.edge, a + (a >> 7));
        px = Lerp256(px, rim, static_cast<uint32_t>(glow * 256.0f));
    }
    return keep >= 1 ? px : ScalePixel(px, static_cast<uint32_t>(keep * 256.0f));
}

}  // namespace

// Builds a 256 by 256 tiling noise on first use and keeps it for the life of the program. The
// initialisation of a local static runs once even if several threads arrive together.
// PrepareDissolve comes before the deferral check in both draw methods, so a recorded draw that
// falls back on this noise has built it before its replay.
const Image& DefaultNoise() {
    static const Image noise = [] {
        constexpr int N = 256, CELL = 16, G = N / CELL;
        // Unsigned arithmetic, so overflow wraps and is well defined. The low 16 bits of the mixed
        // value become a number from 0 to 1.
        auto hash = [](int x, int y, int seed) {
            uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                         static_cast<uint32_t>(seed) * 2246822519u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
        };
        std::vector<float> values(static_cast<size_t>(N) * N);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                float value = 0, weight = 0, amp = 1;
                // Four octaves: cells of 16, 8, 4 and 2 pixels on lattices of 16, 32, 64 and 128
                // points, with amplitudes 1, 0.5, 0.25 and 0.125. The cell size times the lattice
                // size stays 256.
                for (int oct = 0, g = G, cell = CELL; oct < 4 && cell >= 1;
                     ++oct, g *= 2, cell /= 2, amp *= 0.5f) {
                    float fx = static_cast<float>(x) / static_cast<float>(cell);
                    float fy = static_cast<float>(y) / static_cast<float>(cell);
                    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                    // Smoothstep easing: the slope is zero at both ends of a cell, so the lattice
                    // does not show as creases.
                    tx = tx * tx * (3 - 2 * tx);
                    ty = ty * ty * (3 - 2 * ty);
                    // Taking lattice points modulo g makes the last cell of a row blend towards
                    // the first, so the picture repeats without a seam: at x = 255 in the first
                    // octave, ix is 15 and its right neighbour is point 0.
                    float v00 = hash(ix % g, iy % g, oct), v10 = hash((ix + 1) % g, iy % g, oct);
                    float v01 = hash(ix % g, (iy + 1) % g, oct), v11 = hash((ix + 1) % g, (iy + 1) % g, oct);
                    float top = v00 + (v10 - v00) * tx, bottom = v01 + (v11 - v01) * tx;
                    value += amp * (top + (bottom - top) * ty);
                    weight += amp;
                }
                values[static_cast<size_t>(y) * N + x] = value / weight;
            }
        }
        // Equalise: rank order becomes value, so a dissolve amount of k removes a share k of the surface.
        std::vector<int> order(values.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::sort(order.begin(), order.end(), [&](int p, int q) { return values[p] < values[q]; });
        Image img(N, N);
        for (size_t rank = 0; rank < order.size(); ++rank) {
            // 65536 ranks spread over 256 greys give exactly 256 pixels to each level; the last
            // rank, 65535, gives 255.
            uint32_t grey = static_cast<uint32_t>(rank * 256 / order.size());
            img.data()[order[rank]] = PackRgba(grey, grey, grey, 255);
        }
        return img;
    }();
    return noise;
}

// Draws an indexed triangle list, or records it when deferred; Replay later calls this same method
// on a band painter, which takes the drawing path. Pixels are tested at their centres, and each
// row is cut to the span inside all three edges before any pixel is coloured.
void Painter::DrawTriangles(std::span<const Vertex> v, std::span<const int> indices,
                            const TriangleStyle& style) {
    DissolveState ds = PrepareDissolve(style.dissolve);
    if (ds.gone) return;
    if (deferred()) {
        const auto [y0, y1] = RowsOf(v, 1.0f);
        Deferred& d = *deferred_;
        // The operands' index is taken before they are added, and they are added only if Push kept
        // the command, so a draw outside the clip leaves nothing in the arrays.
        if (Push(OP_TRIANGLES, y0, y1, static_cast<uint32_t>(d.triangles.size()))) {
            // The dissolve is copied, and Replay points the style at that copy. The texture and a
            // custom noise are kept as pointers, so those images must stay alive until Flush.
            d.triangles.push_back({style, d.AddDissolve(style.dissolve),
                                   static_cast<uint32_t>(d.vertices.size()), static_cast<uint32_t>(v.size()),
                                   static_cast<uint32_t>(d.indices.size()),
                                   static_cast<uint32_t>(indices.size())});
            d.vertices.insert(d.vertices.end(), v.begin(), v.end());
            // Indices are copied unchanged because they count from the first vertex of their own
            // draw, and Replay hands over just that range of vertices.
            d.indices.insert(d.indices.end(), indices.begin(), indices.end());
        }
        return;
    }
    const Image* tex = style.texture && !style.texture->empty() ? style.texture : nullptr;
    const float cx0 = static_cast<float>(clip_.x0), cx1 = static_cast<float>(clip_.x1);
    const bool perVertexDepth = style.depth != DepthMode::NONE && depth_;
    const bool writeDepth = style.depth == DepthMode::TEST_WRITE;
    const size_t stride = static_cast<size_t>(target_->width());
    // One or two indices left over at the end are ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        int nv = static_cast<int>(v.size());
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
        const Vertex *a = &v[i0], *b = &v[i1], *c = &v[i2];
        float area = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
        // Written as a negation so that a NaN area, from a NaN coordinate, is skipped along with
        // degenerate triangles.
        if (!(std::fabs(area) > 1e-8f)) continue;
        // Either winding is drawn. Swapping two corners makes the area positive, which the span
        // search relies on: inside is where all edge functions are non-negative.
        if (area < 0) {
            std::swap(b, c);
            area = -area;
        }
        PremulF ca = ToPremulF(a->color), cb = ToPremulF(b->color), cc = ToPremulF(c->color);
        // Depth from the vertices takes precedence; the painter's constant depth test applies only
        // when they are not used.
        const bool zTest = perVertexDepth, constTest = !perVertexDepth && depthTest_;
        bool flat = !constTest && !tex && !ds.active && ca.r == cb.r && ca.r == cc.r && ca.g == cb.g &&
                    ca.g == cc.g && ca.b == cb.b && ca.b == cc.b && ca.a == cb.a && ca.a == cc.a;
        uint32_t flatPx = PackPremulF(ca.r, ca.g, ca.b, ca.a);
        if (flat && ChannelA(flatPx) == 0) continue;
        float minY = std::min({a->y, b->y, c->y}), maxY = std::max({a->y, b->y, c->y});
        // The first row whose centre is at or below the top. With the same rounding for the end, a
        // triangle from y = 2.5 to 4.5 covers rows 2 and 3, and row 4, centred on 4.5, goes to the
        // one that starts there. Triangles sharing an edge thus do not blend a row twice.
        int y0 = std::max(clip_.y0, static_cast<int>(std::ceil(minY - 0.5f)));
        int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(maxY - 0.5f)));
        float inv = 1.0f / area;
        // Barycentric weight of vertex k at p: edge function of the opposite edge over the area.
        auto edge = [](const Vertex* p, const Vertex* q, float x, float y) {
            return (q->x - p->x) * (y - p->y) - (q->y - p->y) * (x - p->x);
        };
        for (int y = y0; y < y1; ++y) {
            float py = static_cast<float>(y) + 0.5f;
            // Span of x where all three edge functions are non-negative.
            float xl = cx0, xr = cx1;
            bool empty = false;
            // Each edge is the one opposite a, b and c in turn, all walked in the same direction
            // so that inside has the same sign for each.
            const Vertex* e[3][2] = {{b, c}, {c, a}, {a, b}};
            for (auto& ed : e) {
                // E(x) = A*x + B
                float A = -(ed[1]->y - ed[0]->y);
                float B = (ed[1]->x - ed[0]->x) * (py - ed[0]->y) + (ed[1]->y - ed[0]->y) * ed[0]->x;
                // The edge function grows with x, so its zero is a left bound; a falling one gives
                // a right bound. A horizontal edge has no zero to find, and the sign of B accepts
                // or rejects the whole row.
                if (A > 0) {
                    xl = std::max(xl, -B / A);
                } else if (A < 0) {
                    xr = std::min(xr, -B / A);
                } else if (B < 0) {
                    empty = true;
                }
            }
            if (empty) continue;
            int xs = std::max(clip_.x0, static_cast<int>(std::ceil(xl - 0.5f)));
            int xe = std::min(clip_.x1, static_cast<int>(std::ceil(xr - 0.5f)));
            if (xs >= xe) continue;
            uint32_t* row = target_->row(y);
            if (flat && zTest) {
                // One colour, depth interpolated along the row.
                float* zrow = depth_ + static_cast<size_t>(y) * stride;
                float px0 = static_cast<float>(xs) + 0.5f;
                float w0 = edge(b, c, px0, py) * inv, w1 = edge(c, a, px0, py) * inv;
                // Change of the two weights per pixel to the right. The third weight changes by
                // minus their sum, which is where the last term of dz comes from.
                float dw0 = -(c->y - b->y) * inv, dw1 = -(a->y - c->y) * inv;
                float z = w0 * a->z + w1 * b->z + (1.0f - w0 - w1) * c->z;
                float dz = dw0 * a->z + dw1 * b->z - (dw0 + dw1) * c->z;
                const bool opaque = ChannelA(flatPx) == 255;
                for (int x = xs; x < xe; ++x, z += dz) {
                    // Smaller is nearer, and equal depth passes, so a surface drawn again at the
                    // same depth replaces the earlier one. The loop header still advances z for a
                    // rejected pixel.
                    if (z > zrow[x]) continue;
                    row[x] = opaque ? flatPx : BlendOver(row[x], flatPx);
                    if (writeDepth) zrow[x] = z;
                }
                continue;
            }
            if (flat) {
                if (ChannelA(flatPx) == 255) {
                    std::fill(row + xs, row + xe, flatPx);
                } else {
                    for (int x = xs; x < xe; ++x) row[x] = BlendOver(row[x], flatPx);
                }
                continue;
            }
            float px0 = static_cast<float>(xs) + 0.5f;
            float w0 = edge(b, c, px0, py) * inv, w1 = edge(c, a, px0, py) * inv;
            float dw0 = -(c->y - b->y) * inv, dw1 = -(a->y - c->y) * inv;
            float* zrow = perVertexDepth ? depth_ + static_cast<size_t>(y) * stride : nullptr;
            for (int x = xs; x < xe; ++x, w0 += dw0, w1 += dw1) {
                float w2 = 1.0f - w0 - w1;
                float z = 0;
                if (zTest) {
                    z = w0 * a->z + w1 * b->z + w2 * c->z;
                    if (z > zrow[x]) continue;
                } else if (constTest && Hidden(x, y)) {
                    continue;
                }
                uint32_t px =
                    PackPremulF(w0 * ca.r + w1 * cb.r + w2 * cc.r, w0 * ca.g + w1 * cb.g + w2 * cc.g,
                                w0 * ca.b + w1 * cb.b + w2 * cc.b, w0 * ca.a + w1 * cb.a + w2 * cc.a);
                float u = w0 * a->u + w1 * b->u + w2 * c->u;
                float vv = w0 * a->v + w1 * b->v + w2 * c->v;
                if (tex) {
                    // Vertex v grows upwards while SampleRepeat counts from the top row, hence the
                    // flip, made after scale and offset.
                    uint32_t texel = SampleRepeat(*tex, u * style.uvScaleX + style.uvOffsetX,
                                                  1.0f - (vv * style.uvScaleY + style.uvOffsetY));
                    px = ModulatePixel(texel, px);
                }
                // The noise uses the plain coordinates without the style's scale and offset, so
                // scrolling or tiling the texture does not move the dissolve pattern.
                if (ds.active) px = ApplyDissolve(ds, px, u, 1.0f - vv);
                // An empty pixel leaves the depth untouched as well, so what is drawn later behind
                // a dissolved hole still shows through it.
                if (!px) continue;
                row[x] = BlendOver(row[x], px);
                // Translucent pixels store their depth too, so a later surface behind them is
                // rejected; order matters when blending in this mode.
                if (zTest && writeDepth) zrow[x] = z;
            }
        }
    }
}

// Draws img with m mapping its texel coordinates to target pixels, or records it when deferred. A
// shift by whole pixels copies texels directly; any other transform walks the target pixels and
// maps each back through the inverse.
void Painter::DrawImage(const Image& img, const Affine& m, ColorF tint, const Dissolve* dissolve) {
    if (img.empty() || tint.a <= 0) return;
    DissolveState ds = PrepareDissolve(dissolve);
    if (ds.gone) return;
    if (deferred()) {
        const float iw = static_cast<float>(img.width()), ih = static_cast<float>(img.height());
        const PointF corners[4] = {m.Apply({0, 0}), m.Apply({iw, 0}), m.Apply({iw, ih}), m.Apply({0, ih})};
        // The margin covers the extra pixel that the drawing path adds around the image's bounds
        // for its soft edge.
        const auto [y0, y1] = RowsOf(corners, 2.0f);
        Deferred& d = *deferred_;
        // Only the image's address is recorded, so the image must outlive the Flush that draws it
        // and keep its contents until then.
        if (Push(OP_IMAGE, y0, y1, static_cast<uint32_t>(d.pictures.size())))
            d.pictures.push_back({&img, m, tint, d.AddDissolve(dissolve)});
        return;
    }
    uint32_t tintPx = Premultiply(tint);
    bool plainTint = tintPx == 0xFFFFFFFFu;
    float w = static_cast<float>(img.width()), h = static_cast<float>(img.height());

    auto isWhole = [](float f) { return std::fabs(f - std::round(f)) < 1e-4f; };
    if (!ds.active && m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && isWhole(m.tx) && isWhole(m.ty)) {
        int ox = static_cast<int>(std::round(m.tx)), oy = static_cast<int>(std::round(m.ty));
        IRect r = IRect{ox, oy, ox + img.width(), oy + img.height()}.Intersect(clip_);
        for (int y = r.y0; y < r.y1; ++y) {
            // Shifted so that the target's x indexes the source directly: with ox = 10, x = 12
            // reads texel 2. The clipped rectangle keeps x within the image.
            const uint32_t* src = img.row(y - oy) - ox;
            uint32_t* dst = target_->row(y);
            for (int x = r.x0; x < r.x1; ++x) {
                if (Hidden(x, y)) continue;
                uint32_t s = plainTint ? src[x] : ModulatePixel(src[x], tintPx);
                if (s) dst[x] = BlendOver(dst[x], s);
            }
        }
        return;
    }

    Affine inv = m.Inverse();
    if (inv.Determinant() == 0) return;
    // Texels per target pixel along each image axis: the edge fades over one target pixel whatever
    // the scale, while the inside samples clamp to the border texels.
    float texPerPxX = std::max(1e-6f, std::sqrt(inv.a * inv.a + inv.c * inv.c));
    float texPerPxY = std::max(1e-6f, std::sqrt(inv.b * inv.b + inv.d * inv.d));
    // The inverse scale: an image drawn at twice its size has 0.5 texels per pixel and 2 pixels
    // per texel. The lower limit above avoids a division by zero.
    float pxPerTexX = 1.0f / texPerPxX, pxPerTexY = 1.0f / texPerPxY;
    PointF corners[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const PointF& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    IRect r = IRect{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                    static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1}
                  .Intersect(clip_);
    const float maxSx = w - 1.0f, maxSy = h - 1.0f;
    for (int y = r.y0; y < r.y1; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        // Source coordinates along the row are linear in x: narrow the row to where they hit the image.
        float sx0 = inv.a * (static_cast<float>(r.x0) + 0.5f) + inv.c * py + inv.tx;
        float sy0 = inv.b * (static_cast<float>(r.x0) + 0.5f) + inv.d * py + inv.ty;
        float lo = 0, hi = static_cast<float>(r.x1 - r.x0);
        // Cuts [lo, hi), counted in pixels from r.x0, to where s0 + ds * k lies within the image
        // plus margin. At double size with w = 8, s0 = 0.25, ds = 0.5 and margin 0.25, the zeros
        // are -1 and 16, so the row ends by offset 17. Rounding goes outwards; the coverage below
        // settles the exact edge.
        auto narrow = [&](float s0, float ds, float limit, float margin) {
            // The coordinate does not change along the row, so the row is either kept whole or
            // emptied. The second call can only raise lo and lower hi, so an emptied row stays
            // empty.
            if (std::fabs(ds) < 1e-9f) {
                if (s0 <= -margin || s0 >= limit + margin) hi = lo - 1;
                return;
            }
            float a = (-margin - s0) / ds, b = (limit + margin - s0) / ds;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a));
            hi = std::min(hi, std::ceil(b) + 1);
        };
        narrow(sx0, inv.a, w, 0.5f * texPerPxX);
        narrow(sy0, inv.b, h, 0.5f * texPerPxY);
        if (hi <= lo) continue;
        uint32_t* dst = target_->row(y);
        int xs = r.x0 + static_cast<int>(lo), xe = std::min(r.x1, r.x0 + static_cast<int>(hi));
        for (int x = xs; x < xe; ++x) {
            float fx = static_cast<float>(x - r.x0);
            // Computed afresh from the row's start rather than summed step by step, so rounding
            // errors do not build up across a wide image.
            float sx = sx0 + inv.a * fx, sy = sy0 + inv.b * fx;
            // Distance to the image border in target pixels gives the edge coverage.
            float cx = std::clamp(std::min(sx, w - sx) * pxPerTexX + 0.5f, 0.0f, 1.0f);
            float cy = std::clamp(std::min(sy, h - sy) * pxPerTexY + 0.5f, 0.0f, 1.0f);
            // A pixel centred on the border is half covered, one half a pixel inside is full and
            // one half a pixel outside has none; on a corner the product gives 0.25.
            float cov = cx * cy;
            if (cov <= 0 || Hidden(x, y)) continue;
            // sx counts from the image's edge and SampleClamp from the first texel's centre, hence
            // the 0.5. With w = 4, sx = 3.9 becomes 3.4 and is held at 3, so the fade comes from
            // coverage alone and not from transparent texels outside.
            uint32_t s =
                SampleClamp(img, std::clamp(sx - 0.5f, 0.0f, maxSx), std::clamp(sy - 0.5f, 0.0f, maxSy));
            if (!s) continue;
            if (!plainTint) s = ModulatePixel(s, tintPx);
            // After the tint, so that the glowing rim keeps its own edge colour.
            if (ds.active) s = ApplyDissolve(ds, s, sx / w, sy / h);
            if (cov < 1) s = ScalePixel(s, static_cast<uint32_t>(cov * 256.0f));
            if (s) dst[x] = BlendOver(dst[x], s);
        }
    }
}

}  // namespace Engine::Gfx
