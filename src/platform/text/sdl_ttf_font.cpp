// Font faces through SDL2_ttf: the desktop build's glyph source.
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/text/font.h"
#include "platform/text/late_fonts.h"

namespace Engine::Text {

namespace {
// Size of the face kept open for coverage queries; coverage does not depend on the size.
constexpr int PROBE_SIZE = 16;
}  // namespace

bool EnsureTtfStarted(std::string* error) {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    return true;
}

FontFace::FontFace(TTF_Font* font, int pixelSize, int outline, bool standIn)
    : font_(font), pixelSize_(pixelSize), outline_(outline), standIn_(standIn) {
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
    if (font_ && TTF_WasInit() > 0) TTF_CloseFont(font_);
}

int FontFace::Advance(char32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    if (standIn_ && !TTF_GlyphIsProvided32(font_, cp)) return advances_.emplace(cp, 0).first->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    advances_.emplace(cp, advance);
    return advance;
}

int FontFace::Kerning(char32_t previous, char32_t cp) {
    if (previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
}

const GlyphBitmap& FontFace::Glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphBitmap glyph;
    // A stand-in lacks most of its font's glyphs: they draw nothing until the font is there.
    if (standIn_ && !TTF_GlyphIsProvided32(font_, cp))
        return glyphs_.emplace(cp, std::move(glyph)).first->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        glyph.advance = advance;
        glyph.offsetX = minx < 0 ? minx : 0;
    }
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (surface) {
        SDL_Surface* argb = surface;
        if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        }
        if (argb) {
            glyph.width = argb->w;
            glyph.height = argb->h;
            glyph.coverage.resize(static_cast<size_t>(argb->w) * argb->h);
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    glyph.coverage[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
                }
            }
            SDL_UnlockSurface(argb);
            if (argb != surface) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(surface);
    }
    return glyphs_.emplace(cp, std::move(glyph)).first->second;
}

std::shared_ptr<FontAsset> FontAsset::Open(std::string name, std::string path, int faceIndex,
                                           std::string* error) {
    if (!EnsureTtfStarted(error)) return nullptr;
    // A file still to arrive is opened when it is there.
    if (LateFonts::IsExpected(path))
        return std::shared_ptr<FontAsset>(
            new FontAsset(std::move(name), std::move(path), faceIndex, nullptr));
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), PROBE_SIZE, faceIndex);
    if (!probe) {
        if (error) *error = "cannot open font '" + path + "': " + TTF_GetError();
        return nullptr;
    }
    auto font = std::shared_ptr<FontAsset>(new FontAsset(std::move(name), std::move(path), faceIndex, probe));
    font->tried_ = true;
    font->openedFrom_ = font->path_;
    return font;
}

FontAsset::FontAsset(std::string name, std::string path, int faceIndex, TTF_Font* probe)
    : name_(std::move(name)), path_(std::move(path)), faceIndex_(faceIndex), probe_(probe) {}

FontAsset::~FontAsset() {
    faces_.clear();
    if (probe_ && TTF_WasInit() > 0) TTF_CloseFont(probe_);
}

bool FontAsset::Ready() {
    // A late file stays late until it arrives, and then for good: the state tells which file is open.
    const bool late = LateFonts::IsExpected(path_);
    if (tried_ && late == onStandIn_) return probe_ != nullptr;
    // First use, or the file arrived while its stand-in drew: from now on all comes from the file itself.
    faces_.clear();
    coverage_.clear();
    if (probe_ && TTF_WasInit() > 0) TTF_CloseFont(probe_);
    probe_ = nullptr;
    tried_ = true;
    openedFrom_ = late ? LateFonts::StandIn(path_) : path_;
    onStandIn_ = late;
    if (openedFrom_.empty()) return false;
    probe_ = TTF_OpenFontIndex(openedFrom_.c_str(), PROBE_SIZE, late ? 0 : faceIndex_);
    return probe_ != nullptr;
}

bool FontAsset::HasGlyph(char32_t cp) {
    const bool ready = Ready();
    if (LateFonts::IsExpected(path_)) {
        // On its way: the stand-in's glyphs draw now; another glyph the file covers starts its fetch.
        if (!LateFonts::MayHave(path_, cp)) return false;
        if (ready && TTF_GlyphIsProvided32(probe_, cp) != 0) return true;
        LateFonts::Need(path_);  // asked again once it is there
        return false;
    }
    auto it = coverage_.find(cp);
    if (it != coverage_.end()) return it->second;
    const bool has = ready && TTF_GlyphIsProvided32(probe_, cp) != 0;
    coverage_.emplace(cp, has);
    return has;
}

FontFace* FontAsset::Face(int pixelSize, int outline) {
    if (pixelSize < 1) pixelSize = 1;
    if (outline < 0) outline = 0;
    if (!Ready()) return nullptr;  // first: the faces of a stand-in go once its font is there
    const auto key = std::make_pair(pixelSize, outline);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(openedFrom_.c_str(), pixelSize, onStandIn_ ? 0 : faceIndex_);
    if (!font) return nullptr;
    return faces_.emplace(key, std::make_unique<FontFace>(font, pixelSize, outline, onStandIn_))
        .first->second.get();
}

}  // namespace Engine::Text
