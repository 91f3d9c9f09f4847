/*
 * Keeps a picture as one flat array of premultiplied pixels, row after row, and finishes a save by
 * moving a temporary file into place. In this code Resize alone changes the dimensions, and it
 * rebuilds the array with them, so the bounds checks in At and Set hold for the array too.
 * Straight-alpha bytes are premultiplied on the way in.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine::Gfx {

Image::Image(int width, int height, uint32_t fill) {
    Resize(width, height, fill);
}

uint32_t Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, uint32_t premultiplied) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = premultiplied;
}

// Old pixels are not kept: assign overwrites them all with `fill`. A negative side counts as 0.
void Image::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Image::Fill(uint32_t premultiplied) {
    std::fill(pixels_.begin(), pixels_.end(), premultiplied);
}

Image Image::FromStraightRgba(const uint8_t* bytes, int width, int height, int pitchBytes) {
    Image img(width, height);
    if (!bytes || img.empty()) return img;
    if (pitchBytes <= 0) pitchBytes = width * 4;
    for (int y = 0; y < height; ++y) {
        // Rows are found from the pitch, so padding is skipped: width 3 and pitch 16 start rows at
        // 0, 16, 32.
        const uint8_t* src = bytes + static_cast<size_t>(y) * pitchBytes;
        uint32_t* dst = img.row(y);
        for (int x = 0; x < width; ++x, src += 4) {
            dst[x] = PremultiplyPixel(PackRgba(src[0], src[1], src[2], src[3]));
        }
    }
    return img;
}

bool MoveSavedPicture(bool written, const std::string& tmp, const std::string& path, const std::string& why,
                      std::string* error) {
    if (!written) {
        if (error) *error = "cannot write '" + path + "': " + why;
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // The message is built before the remove, which may change errno.
        if (error) *error = "cannot move the picture into '" + path + "': " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace Engine::Gfx
