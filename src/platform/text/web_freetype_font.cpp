// Font faces straight on FreeType: the web build's glyph source (the desktop's goes through SDL2_ttf,
// which needs SDL). Glyphs come out as the desktop draws them: sizes in pixels at 72 dpi, light hinting,
// kerning from the font's table, outlines stroked with round joins, and each glyph's box as tall as the
// face's line (ascent to descent) with its pen origin where the desktop puts it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>

#include "platform/text/font.h"
#include "platform/text/late_fonts.h"

// The face handle that font.h names: one FreeType face opened at one pixel size.
struct _TTF_Font {
    FT_Face face = nullptr;
};

namespace Engine::Text {

namespace {

constexpr int PROBE_SIZE = 16;

FT_Library g_library = nullptr;

int Ceil26(FT_Pos v) {
    return static_cast<int>((v + 63) & -64) / 64;
}

TTF_Font* OpenFace(const std::string& path, int pixelSize, int faceIndex) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, path.c_str(), faceIndex, &face) != 0) return nullptr;
    if (FT_IS_SCALABLE(face)) {
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0);
    } else if (face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
    }
    auto* font = new TTF_Font;
    font->face = face;
    return font;
}

void CloseFace(TTF_Font* font) {
    if (!font) return;
    FT_Done_Face(font->face);
    delete font;
}

}  // namespace

bool EnsureTtfStarted(std::string* error) {
    if (g_library) return true;
    if (FT_Init_FreeType(&g_library) != 0) {
        if (error) *error = "cannot start the font library";
        return false;
    }
    return true;
}

FontFace::FontFace(TTF_Font* font, int pixelSize, int outline, bool standIn)
    : font_(font), pixelSize_(pixelSize), outline_(outline), standIn_(standIn) {
    FT_Face f = font_->face;
    const FT_Fixed scale = f->size->metrics.y_scale;
    ascent_ = Ceil26(FT_MulFix(f->ascender, scale));
    descent_ = Ceil26(FT_MulFix(f->descender, scale));
    height_ = Ceil26(FT_MulFix(f->ascender - f->descender, scale));
}

FontFace::~FontFace() {
    CloseFace(font_);
}

int FontFace::Advance(char32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    if (standIn_ && FT_Get_Char_Index(font_->face, cp) == 0) return advances_.emplace(cp, 0).first->second;
    FT_Face f = font_->face;
    int advance = 0;
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
        advance = Ceil26(f->glyph->metrics.horiAdvance);
    advances_.emplace(cp, advance);
    return advance;
}

int FontFace::Kerning(char32_t previous, char32_t cp) {
    FT_Face f = font_->face;
    if (previous == 0 || !FT_HAS_KERNING(f)) return 0;
    FT_Vector delta{0, 0};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, previous), FT_Get_Char_Index(f, cp), FT_KERNING_DEFAULT, &delta);
    return static_cast<int>(delta.x >> 6);
}

const GlyphBitmap& FontFace::Glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphBitmap glyph;
    // A stand-in lacks most of its font's glyphs: they draw nothing until the font is there.
    if (standIn_ && FT_Get_Char_Index(font_->face, cp) == 0)
        return glyphs_.emplace(cp, std::move(glyph)).first->second;
    FT_Face f = font_->face;
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, cp), FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        const int advance = Ceil26(f->glyph->metrics.horiAdvance);
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(f->glyph, &g) == 0) {
            if (outline_ > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Stroker stroker = nullptr;
                if (FT_Stroker_New(g_library, &stroker) == 0) {
                    FT_Stroker_Set(stroker, outline_ * 64, FT_STROKER_LINECAP_ROUND,
                                   FT_STROKER_LINEJOIN_ROUND, 0);
                    FT_Glyph_Stroke(&g, stroker, 1);
                    FT_Stroker_Done(stroker);
                }
            }
            if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
                const FT_Bitmap& bm = bg->bitmap;
                const int left = bg->left, top = bg->top;
                const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
                // The box spans the pen's advance and the ink, whichever reaches further, and the face's line
                // (grown by the outline on every side).
                const int minx = std::min(0, left);
                const int maxx = std::max(advance + 2 * outline_, left + bw);
                glyph.advance = advance;
                glyph.offsetX = minx;
                glyph.width = std::max(1, maxx - minx);
                glyph.height = height_ + 2 * outline_;
                glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
                const int ox = left - minx, oy = ascent_ + outline_ - top;
                for (int y = 0; y < bh; ++y) {
                    const int ty = oy + y;
                    if (ty < 0 || ty >= glyph.height) continue;
                    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < bw; ++x) {
                        const int tx = ox + x;
                        if (tx < 0 || tx >= glyph.width) continue;
                        uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                        : row[x];
                        glyph.coverage[static_cast<size_t>(ty) * glyph.width + tx] = v;
                    }
                }
            }
            FT_Done_Glyph(g);
        }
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
    TTF_Font* probe = OpenFace(path, PROBE_SIZE, faceIndex);
    if (!probe) {
        if (error) *error = "cannot open font '" + path + "'";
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
    CloseFace(probe_);
}

bool FontAsset::Ready() {
    // A late file stays late until it arrives, and then for good: the state tells which file is open.
    const bool late = LateFonts::IsExpected(path_);
    if (tried_ && late == onStandIn_) return probe_ != nullptr;
    // First use, or the file arrived while its stand-in drew: from now on all comes from the file itself.
    faces_.clear();
    coverage_.clear();
    CloseFace(probe_);
    probe_ = nullptr;
    tried_ = true;
    openedFrom_ = late ? LateFonts::StandIn(path_) : path_;
    onStandIn_ = late;
    if (openedFrom_.empty()) return false;
    probe_ = OpenFace(openedFrom_, PROBE_SIZE, late ? 0 : faceIndex_);
    return probe_ != nullptr;
}

bool FontAsset::HasGlyph(char32_t cp) {
    const bool ready = Ready();
    if (LateFonts::IsExpected(path_)) {
        // On its way: the stand-in's glyphs draw now; another glyph the file covers starts its fetch.
        if (!LateFonts::MayHave(path_, cp)) return false;
        if (ready && FT_Get_Char_Index(probe_->face, cp) != 0) return true;
        LateFonts::Need(path_);  // asked again once it is there
        return false;
    }
    auto it = coverage_.find(cp);
    if (it != coverage_.end()) return it->second;
    const bool has = ready && FT_Get_Char_Index(probe_->face, cp) != 0;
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
    TTF_Font* font = OpenFace(openedFrom_, pixelSize, onStandIn_ ? 0 : faceIndex_);
    if (!font) return nullptr;
    return faces_.emplace(key, std::make_unique<FontFace>(font, pixelSize, outline, onStandIn_))
        .first->second.get();
}

}  // namespace Engine::Text
