/*
 * Draws the animation frames side by side into one SDL surface, then encodes it as a PNG in
 * memory. The ball's position follows from the frame number alone. A failed surface, stream or
 * save yields an empty vector.
 */
#include "sprite_sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace DevBackend {

namespace {
Uint32 Pack(const SDL_PixelFormat* f, unsigned rgb) {
    return SDL_MapRGBA(f, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 0xff);
}

// Stacks one-pixel rows whose half width comes from Pythagoras: with r = 5, row y = 3 has half = 4
// and is 9 pixels wide.
void FillCircle(SDL_Surface* s, int cx, int cy, int r, Uint32 color) {
    for (int y = -r; y <= r; ++y) {
        int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - y * y)));
        SDL_Rect row{cx - half, cy + y, 2 * half + 1, 1};
        SDL_FillRect(s, &row, color);
    }
}
}  // namespace

std::vector<std::uint8_t> DrawPromoSheet(unsigned seed, int cell, int cols, int rows) {
    static const unsigned PALETTE[][3] = {
        {0x2d6cdf, 0xffd23f, 0xffffff}, {0x3bb273, 0xe15554, 0xfff3c4}, {0x7768ae, 0xf9a03f, 0xe8f1f2},
        {0xe15554, 0x4d9de0, 0xfafafa}, {0x1b998b, 0xf46036, 0xfffbe6}, {0x2e294e, 0xffd400, 0xf1e9da},
    };
    const auto& pal = PALETTE[seed % (sizeof PALETTE / sizeof PALETTE[0])];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cell * cols, cell * rows, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    const int frames = cols * rows;
    for (int f = 0; f < frames; ++f) {
        int x0 = (f % cols) * cell;
        int y0 = (f / cols) * cell;
        SDL_Rect bg{x0, y0, cell, cell};
        SDL_FillRect(s, &bg, Pack(s->format, pal[0]));
        SDL_Rect ground{x0, y0 + cell * 4 / 5, cell, cell / 5};
        SDL_FillRect(s, &ground, Pack(s->format, pal[2]));
        // One bounce over the whole animation: the ball rises and falls on a parabola.
        double t = frames > 1 ? static_cast<double>(f) / frames : 0.0;
        // Height is 0 at t = 0 and 1 at t = 0.5; t stays below 1, so a looped sheet doesn't repeat
        // the resting ball.
        double height = 4.0 * t * (1.0 - t);
        int r = cell / 8;
        // Subtracting r rests the ball on the ground. With cell = 100, r is 12 and the centre
        // moves between y0 + 68 and y0 + 13, inside the cell.
        int cy = y0 + cell * 4 / 5 - r - static_cast<int>(height * cell * 0.55);
        FillCircle(s, x0 + cell / 2, cy, r, Pack(s->format, pal[1]));
    }
    // A PNG never grows much past the raw pixels, so a buffer of that size plus slack always holds it.
    std::vector<std::uint8_t> out(static_cast<size_t>(s->pitch) * s->h + 65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 keeps the stream open after saving, so its position can still be read as the PNG's
    // length.
    if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
        out.resize(static_cast<size_t>(SDL_RWtell(rw)));
    } else {
        out.clear();
    }
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace DevBackend
