/*
 * Opens font files through SDL2_ttf and answers layout and drawing queries from caches. A
 * FontAsset keeps one small probe face for coverage questions and opens a FontFace for a pixel
 * size and outline width on demand; the face caches advances and bitmaps by code point. FontFor
 * picks the asset that has a glyph, and that asset's Face supplies metrics and pixels. The library
 * must run before a font is opened, which Open sees to. Colour parsing and the search for
 * installed font files stand beside this.
 */
#include "platform/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Engine::Text {

namespace {
// Size of the face kept open for coverage queries; coverage does not depend on the size.
constexpr int PROBE_SIZE = 16;
// The font first asked is depth 0, so a search goes at most eight links further down.
constexpr int MAX_FALLBACK_DEPTH = 8;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseHexColor(std::string_view text, Rgba8& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    // Each step turns the two digits after `i` into v[i / 2]. For "#FF8000", i = 0, 2, 4 gives
    // 255, 128, 0 and alpha keeps its preset 255. `out` is written only once all digits have
    // passed, so a failed parse leaves it unchanged.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool EnsureTtfStarted(std::string* error) {
    // TTF_Init counts its calls, so this check keeps repeated requests from raising the count.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    return true;
}

// ---- FontFace ----

FontFace::FontFace(TTF_Font* font, int pixelSize, int outline)
    : font_(font), pixelSize_(pixelSize), outline_(outline) {
    // The face owns the handle from here on. Its caches are keyed by code point alone, so these
    // settings must not change once a glyph has been cached.
    TTF_SetFontKerning(font_, 1);
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    // Text reaches us in display order (right-to-left lines already ordered), so it is drawn left to right.
    TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
    if (outline_ > 0) TTF_SetFontOutline(font_, outline_);
    ascent_ = TTF_FontAscent(font_);
    descent_ = TTF_FontDescent(font_);
    height_ = TTF_FontHeight(font_);
}

FontFace::~FontFace() {
    // Once the library has shut down, its font handles can no longer be closed, so the call is
    // skipped then.
    if (font_ && TTF_WasInit() > 0) TTF_CloseFont(font_);
}

int FontFace::Advance(char32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A failed query is cached as 0 too, so it is not repeated for each use of the character.
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    advances_.emplace(cp, advance);
    return advance;
}

int FontFace::Kerning(char32_t previous, char32_t cp) {
    // A `previous` of 0 means there is no left neighbour to kern against.
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
}

// The returned reference stays valid while the face lives: entries are not erased, and an
// unordered_map keeps its elements in place when it grows.
const GlyphBitmap& FontFace::Glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphBitmap glyph;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        glyph.advance = advance;
        // With minx = -2 the bitmap starts two pixels left of the pen; with minx = 3 the offset
        // stays 0.
        glyph.offsetX = minx < 0 ? minx : 0;
    }
    // Drawn in opaque white, the glyph carries its shape in the alpha channel alone, which is the
    // part kept below.
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (surface) {
        SDL_Surface* argb = surface;
        // The loop below takes alpha from the top byte of a 32-bit pixel, which holds only for
        // this format.
        if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        }
        if (argb) {
            glyph.width = argb->w;
            glyph.height = argb->h;
            glyph.coverage.resize(static_cast<size_t>(argb->w) * argb->h);
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                // Rows are stepped by `pitch` in bytes, as a surface may pad them, while
                // `coverage` is packed at exactly `w` bytes per row.
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    glyph.coverage[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
                }
            }
            SDL_UnlockSurface(argb);
            // `argb` may be the original surface itself, so it is freed here only when it is a
            // separate copy.
            if (argb != surface) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(surface);
    }
    // A glyph that could not be rendered is stored as well, with zero size and empty coverage.
    return glyphs_.emplace(cp, std::move(glyph)).first->second;
}

// ---- FontAsset ----

std::shared_ptr<FontAsset> FontAsset::Open(std::string name, std::string path, int faceIndex,
                                           std::string* error) {
    if (!EnsureTtfStarted(error)) return nullptr;
    // Opening the probe also proves that the file is a usable font, so no asset exists without an
    // open probe.
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), PROBE_SIZE, faceIndex);
    if (!probe) {
        if (error) *error = "cannot open font '" + path + "': " + TTF_GetError();
        return nullptr;
    }
    return std::shared_ptr<FontAsset>(new FontAsset(std::move(name), std::move(path), faceIndex, probe));
}

FontAsset::FontAsset(std::string name, std::string path, int faceIndex, TTF_Font* probe)
    : name_(std::move(name)), path_(std::move(path)), faceIndex_(faceIndex), probe_(probe) {}

FontAsset::~FontAsset() {
    faces_.clear();
    if (probe_ && TTF_WasInit() > 0) TTF_CloseFont(probe_);
}

bool FontAsset::HasGlyph(char32_t cp) {
    auto it = coverage_.find(cp);
    if (it != coverage_.end()) return it->second;
    const bool has = TTF_GlyphIsProvided32(probe_, cp) != 0;
    coverage_.emplace(cp, has);
    return has;
}

FontAsset* FontAsset::FontFor(char32_t cp) {
    return FontForImpl(cp, 0);
}

// Checks the font itself before its fallbacks. If A falls back to B and C, and B to D, the order
// is A, B, D, C.
FontAsset* FontAsset::FontForImpl(char32_t cp, int depth) {
    if (HasGlyph(cp)) return this;
    if (depth >= MAX_FALLBACK_DEPTH) return nullptr;  // guards against a fallback list that loops
    for (const auto& fallback : fallbackFonts) {
        if (!fallback || fallback.get() == this) continue;
        if (FontAsset* found = fallback->FontForImpl(cp, depth + 1)) return found;
    }
    return nullptr;
}

// Sizes are clamped before the key is built, so 0 and 1 share one face. The asset owns the face,
// and the pointer is good only while the asset lives. A failed open is not cached, so the next
// call tries again.
FontFace* FontAsset::Face(int pixelSize, int outline) {
    if (pixelSize < 1) pixelSize = 1;
    if (outline < 0) outline = 0;
    const auto key = std::make_pair(pixelSize, outline);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(path_.c_str(), pixelSize, faceIndex_);
    if (!font) return nullptr;
    return faces_.emplace(key, std::make_unique<FontFace>(font, pixelSize, outline)).first->second.get();
}

// A set fraction overrides the face's metric: 0.9 at 20 pixels gives 18, without opening a face.
int FontAsset::LineAscent(int pixelSize) {
    if (lineAscent > 0.0f) return static_cast<int>(std::lround(lineAscent * static_cast<float>(pixelSize)));
    FontFace* face = Face(pixelSize);
    return face ? face->ascent() : 0;
}

int FontAsset::LineDescent(int pixelSize) {
    // The fraction is stored positive but the result is negated, to match the sign of the face's
    // own descent: 0.3 at 20 pixels gives -6.
    if (lineDescent > 0.0f) return -static_cast<int>(std::lround(lineDescent * static_cast<float>(pixelSize)));
    FontFace* face = Face(pixelSize);
    return face ? face->descent() : 0;
}

// ---- font files ----

std::vector<std::string> FontSearchDirs() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("QUARTET_FONT_DIRS")) {
        std::string_view rest(env);
        // Empty parts are skipped: "/a::/b" yields "/a" and "/b". These folders come before the
        // system ones, so their files win in ResolveFontFile.
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty()) dirs.emplace_back(dir);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* dir : {"/usr/share/fonts/truetype", "/usr/share/fonts", "/usr/local/share/fonts"}) {
        dirs.emplace_back(dir);
    }
    return dirs;
}

std::string ResolveFontFile(std::string_view relative, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path rel{std::string(relative)};
    bool climbs = false;
    // The path is compared part by part, so "x/../y.ttf" is refused while a name such as
    // "a..b.ttf" passes.
    for (const auto& part : rel) climbs = climbs || part == "..";
    if (relative.empty() || rel.is_absolute() || climbs) {
        if (error)
            *error = "font file name '" + std::string(relative) + "' must be relative to a font folder";
        return {};
    }
    for (const auto& dir : FontSearchDirs()) {
        std::error_code ec;
        const fs::path candidate = fs::path(dir) / rel;
        // With the error code overload, a folder that cannot be examined counts as no match
        // instead of throwing. The first match ends the search.
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    if (error) *error = "font file '" + std::string(relative) + "' is not installed";
    return {};
}

}  // namespace Engine::Text
