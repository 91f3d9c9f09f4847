// Picture files through libpng's simplified interface: the web build's decoder and PNG writer (the
// desktop's go through SDL2_image).
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/net/download_handler.h"
#include "platform/render/image.h"

namespace Engine::Gfx {

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
    out = Image();
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng's simplified API needs the struct zeroed and its version set before any begin call.
    // Since out was reset first, each failure below leaves the caller with an empty image.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = "cannot decode image '" + path + "': " + png.message;
        return false;
    }
    // Asks libpng to convert the file's own pixel layout to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes from the format: a 100x50 picture needs 100 * 50 * 4 = 20000
    // bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        if (error) *error = "cannot decode image '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    out = Image::FromStraightRgba(bytes.data(), static_cast<int>(png.width), static_cast<int>(png.height));
    return true;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        if (error) *error = "nothing to write: the image is empty";
        return false;
    }
    // The cast comes before the multiplication so that the pixel count is computed in size_t, not
    // int.
    std::vector<uint32_t> straight(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* src = image.row(y);
        uint32_t* dst = straight.data() + static_cast<size_t>(y) * image.width();
        // PNG stores straight alpha while Image rows hold premultiplied pixels, so each pixel is
        // converted into a copy and the image stays unchanged.
        for (int x = 0; x < image.width(); ++x) dst[x] = UnpremultiplyPixel(src[x]);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    // libpng writes to a name beside the target, so a failed encode never touches the file at
    // path. MoveSavedPicture gets the outcome together with libpng's message.
    const std::string tmp = path + ".tmp";
    const bool written = png_image_write_to_file(&png, tmp.c_str(), 0, straight.data(), 0, nullptr) != 0;
    return MoveSavedPicture(written, tmp, path, png.message, error);
}

}  // namespace Engine::Gfx

namespace Engine {

// Decodes from memory and keeps the alpha straight in img.rgba, unlike LoadImageFile, which passes
// its pixels through Image::FromStraightRgba. A failure returns nullopt, never a partly filled
// picture.
std::optional<ImageData> DecodeImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "no image data";
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        if (error) *error = std::string("cannot decode image: ") + png.message;
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    ImageData img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    // The format set above decides this size, four bytes per pixel. The stride of 0 passed below
    // means tightly packed rows, which matches a buffer of exactly this length.
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        if (error) *error = std::string("cannot decode image: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

}  // namespace Engine
