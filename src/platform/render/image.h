#pragma once
// An RGBA8 picture with premultiplied alpha: the framebuffer, decoded sprites, text labels and noise
// textures are all Images, so one rasterizer serves them all.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/pixel.h"

namespace Engine::Gfx {

class Image {
public:
    Image() = default;
    Image(int width, int height, uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

    // Premultiplied pixel; (0,0) is the top-left corner. Out-of-range reads give transparent black.
    uint32_t At(int x, int y) const;
    // The same pixel with alpha divided out, as a PNG viewer shows it.
    uint32_t StraightAt(int x, int y) const { return UnpremultiplyPixel(At(x, y)); }
    void Set(int x, int y, uint32_t premultiplied);

    void Resize(int width, int height, uint32_t fill = 0);
    void Fill(uint32_t premultiplied);

    // Builds an image from straight RGBA bytes (R, G, B, A per pixel, rows top to bottom, tightly packed).
    static Image FromStraightRgba(const uint8_t* bytes, int width, int height, int pitchBytes = 0);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Decodes a PNG (or any format SDL2_image reads). Returns false and leaves `out` empty on failure,
// with the reason in `error` when given.
bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr);

// Writes the image as a PNG (straight alpha). The file is written to a temporary name first and moved
// into place, so a failed write never leaves a truncated picture behind.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);
// The last step of SavePng in every backend: the picture written to `tmp` takes the place of `path`
// (a failed write or move leaves no partial file behind).
bool MoveSavedPicture(bool written, const std::string& tmp, const std::string& path, const std::string& why,
                      std::string* error);

}  // namespace Engine::Gfx
