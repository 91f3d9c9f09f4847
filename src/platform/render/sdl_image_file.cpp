// Picture files through SDL2_image: the desktop build's decoder and PNG writer.
#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/net/download_handler.h"
#include "platform/render/image.h"

namespace Engine::Gfx {

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
    // Emptied first, so a failed load leaves an empty image rather than the previous picture.
    out = Image();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot decode image '" + path + "': " + IMG_GetError();
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, the same layout the pixels
    // here use. The conversion makes a new surface, so the loaded one is freed whether or not it
    // succeeds.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert image '" + path + "': " + SDL_GetError();
        return false;
    }
    SDL_LockSurface(rgba);
    out = Image::FromStraightRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    if (image.empty()) {
        if (error) *error = "nothing to write: the image is empty";
        return false;
    }
    // PNG stores straight alpha, so the premultiplied rows are converted into a buffer of their
    // own and the image stays unchanged.
    std::vector<uint32_t> straight(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* src = image.row(y);
        uint32_t* dst = straight.data() + static_cast<size_t>(y) * image.width();
        // For example, a channel of 64 under alpha 128 becomes (64 * 255 + 64) / 128 = 128.
        for (int x = 0; x < image.width(); ++x) dst[x] = UnpremultiplyPixel(src[x]);
    }
    // The surface borrows these pixels without copying them, so the buffer must live until the
    // surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), image.width(), image.height(),
                                                              32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = std::string("cannot wrap the picture: ") + SDL_GetError();
        return false;
    }
    // The encoder writes only to the temporary name, so a write that fails halfway does not damage
    // a picture already at the final path.
    std::string tmp = path + ".tmp";
    int rc = IMG_SavePNG(surface, tmp.c_str());
    SDL_FreeSurface(surface);
    return MoveSavedPicture(rc == 0, tmp, path, rc == 0 ? "" : IMG_GetError(), error);
}

}  // namespace Engine::Gfx

namespace Engine {

// Decodes from memory and returns the pixels with straight alpha, as rows packed without gaps.
std::optional<ImageData> DecodeImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "no image data";
        return std::nullopt;
    }
    // The stream reads the caller's bytes in place. The 1 passed to IMG_Load_RW makes it close the
    // stream, on failure too, so there is nothing to close here.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = std::string("cannot decode image: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = std::string("cannot convert image: ") + SDL_GetError();
        return std::nullopt;
    }
    ImageData img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one at a time because a surface's pitch may exceed width * 4. With width
        // 3 and a pitch of 16, row 1 is read from byte 16 and written at byte 12.
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace Engine
