#pragma once
// Pixel formats and blending shared by the rasterizer, the metaball pass and the backends.
// A pixel is RGBA8 with premultiplied alpha, stored as one uint32 whose bytes in memory are R, G, B, A
// (so on little-endian machines R is the low byte and A the high byte).

#include <algorithm>
#include <cstdint>

namespace Engine::Gfx {

// A straight (not premultiplied) colour with float channels in 0..1, the form designers write.
struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;
};

inline uint32_t PackRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline uint32_t ChannelR(uint32_t p) {
    return p & 0xFF;
}
inline uint32_t ChannelG(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline uint32_t ChannelB(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline uint32_t ChannelA(uint32_t p) {
    return p >> 24;
}

inline uint32_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<uint32_t>(v * 255.0f + 0.5f);
}

// Straight float colour to a premultiplied pixel.
inline uint32_t Premultiply(const ColorF& c) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return PackRgba(ToByte(c.r * a), ToByte(c.g * a), ToByte(c.b * a), ToByte(a));
}

// Straight RGBA8 to premultiplied.
inline uint32_t PremultiplyPixel(uint32_t straight) {
    uint32_t a = ChannelA(straight);
    if (a == 255) return straight;
    auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return PackRgba(mul(ChannelR(straight)), mul(ChannelG(straight)), mul(ChannelB(straight)), a);
}

// Premultiplied RGBA8 back to straight, for files and for tests that compare with designer colours.
inline uint32_t UnpremultiplyPixel(uint32_t p) {
    uint32_t a = ChannelA(p);
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto div = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return PackRgba(div(ChannelR(p)), div(ChannelG(p)), div(ChannelB(p)), a);
}

// Scales all four channels of a premultiplied pixel by s in 0..256 (two channels per multiply).
inline uint32_t ScalePixel(uint32_t p, uint32_t s) {
    uint32_t rb = (((p & 0x00FF00FFu) * s + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ga = (((p >> 8) & 0x00FF00FFu) * s + 0x00800080u) & 0xFF00FF00u;
    return rb | ga;
}

// Source-over for premultiplied pixels.
inline uint32_t BlendOver(uint32_t dst, uint32_t src) {
    uint32_t sa = ChannelA(src);
    if (sa == 255) return src;
    if (sa == 0 && src == 0) return dst;
    return src + ScalePixel(dst, 256 - (sa + (sa >> 7)));
}

// Source-over of src weighted by coverage (0..256).
inline uint32_t BlendCoverage(uint32_t dst, uint32_t src, uint32_t coverage) {
    return BlendOver(dst, coverage >= 256 ? src : ScalePixel(src, coverage));
}

// Multiplies a premultiplied pixel by a premultiplied tint, channel by channel.
inline uint32_t ModulatePixel(uint32_t p, uint32_t tint) {
    auto m = [](uint32_t a, uint32_t b) { return (a * b + 128 + ((a * b + 128) >> 8)) >> 8; };
    return PackRgba(m(ChannelR(p), ChannelR(tint)), m(ChannelG(p), ChannelG(tint)),
                    m(ChannelB(p), ChannelB(tint)), m(ChannelA(p), ChannelA(tint)));
}

}  // namespace Engine::Gfx
