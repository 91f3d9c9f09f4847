#pragma once
// Fonts for labels: a font asset is one installed font file (TrueType or a face of a collection) with its own
// material and an ordered fallback list that is searched, depth first, for glyphs it lacks. Faces are opened
// through SDL2_ttf per pixel size (and outline width) on first use and keep a cache of rendered glyphs.
// Font assets are shared: whoever holds a std::shared_ptr keeps the font open, so a bundle can be released
// while a label still draws with one of its fonts.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine::Text {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; false on anything else.
bool ParseHexColor(std::string_view text, Rgba8& out);

// How a label's glyphs are painted: the face colour multiplies the label's colour; an outline of
// `outlineWidth` (a fraction of the font size, so it scales with the text) is drawn under the face.
struct TextMaterial {
    std::string name;
    Rgba8 faceColor;
    Rgba8 outlineColor{0, 0, 0, 255};
    float outlineWidth = 0.0f;
};

// One rendered glyph: 8-bit coverage placed relative to the pen position on the line's top edge.
struct GlyphBitmap {
    int width = 0, height = 0;
    int offsetX = 0;  // where column 0 lies relative to the pen position
    int advance = 0;
    std::vector<uint8_t> coverage;
};

// One opened size of a font file.
class FontFace {
public:
    // `standIn`: the face is a late font's stand-in, whose missing glyphs draw nothing (the font has them).
    FontFace(TTF_Font* font, int pixelSize, int outline, bool standIn = false);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    int outline() const { return outline_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative, below the baseline
    int height() const { return height_; }
    int Advance(char32_t cp);
    int Kerning(char32_t previous, char32_t cp);
    // Rendered glyph, cached. A glyph the font lacks renders as the font's missing-glyph box.
    const GlyphBitmap& Glyph(char32_t cp);

private:
    TTF_Font* font_;
    int pixelSize_, outline_;
    bool standIn_;
    int ascent_ = 0, descent_ = 0, height_ = 0;
    std::unordered_map<char32_t, GlyphBitmap> glyphs_;
    std::unordered_map<char32_t, int> advances_;
};

class FontAsset : public std::enable_shared_from_this<FontAsset> {
public:
    // Opens `path` (a font file; `faceIndex` picks a face of a collection). Fails with a message when the
    // file cannot be read as a font.
    static std::shared_ptr<FontAsset> Open(std::string name, std::string path, int faceIndex,
                                           std::string* error);
    ~FontAsset();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int faceIndex() const { return faceIndex_; }

    // The font's own material, and the fonts tried in order for glyphs this one lacks.
    std::shared_ptr<TextMaterial> material;
    std::vector<std::shared_ptr<FontAsset>> fallbackFonts;

    // Whether this font file maps the code point to a real glyph.
    bool HasGlyph(char32_t cp);
    // This font, or the first font of the fallback chain that has the glyph. When none at hand has it, the
    // first font of the chain still on its way (late_fonts.h) that may have it takes it and draws nothing
    // until it arrives; nullptr when no font can have it.
    FontAsset* FontFor(char32_t cp);
    // Whether the font's file is still on its way (see late_fonts.h) and may have the glyph.
    bool Late(char32_t cp) const;
    // The face at a pixel size; outline > 0 gives the stroked face used for outlines.
    FontFace* Face(int pixelSize, int outline = 0);

    // The line box that layout gives this font, in fractions of the pixel size above and below the baseline.
    // Scripts whose fonts declare a line far taller than their letters (an Arabic face reserves room for
    // stacked marks that our texts never use) set it from their bundle; 0 keeps the face's own metrics.
    float lineAscent = 0.0f, lineDescent = 0.0f;
    int LineAscent(int pixelSize);
    int LineDescent(int pixelSize);  // negative, below the baseline

private:
    FontAsset(std::string name, std::string path, int faceIndex, TTF_Font* probe);
    FontAsset* FontForImpl(char32_t cp, int depth);
    FontAsset* FirstLate(char32_t cp, int depth);
    // Opens the file to draw from: the font's own once it is there, its stand-in until then; false when
    // neither is at hand.
    bool Ready();
    bool onStandIn_ = false;  // probe_ and faces_ are opened on the stand-in
    bool tried_ = false;      // openedFrom_ was tried
    std::string openedFrom_;  // the file probe_ and faces_ are opened on (or were tried on)

    std::string name_, path_;
    int faceIndex_;
    TTF_Font* probe_;  // a small face kept open for glyph coverage queries; nullptr while the file is late
    std::unordered_map<char32_t, bool> coverage_;
    std::map<std::pair<int, int>, std::unique_ptr<FontFace>> faces_;
};

// Folders searched for the font files that bundles name: the colon-separated QUARTET_FONT_DIRS, then the
// system's font folders.
std::vector<std::string> FontSearchDirs();
// Finds a font file named relative to a font folder (for example "dejavu/DejaVuSans-Bold.ttf"). Names that
// are absolute or climb out with ".." are refused.
std::string ResolveFontFile(std::string_view relative, std::string* error);

// Starts SDL2_ttf once for the process; false with a message if it cannot start.
bool EnsureTtfStarted(std::string* error);

}  // namespace Engine::Text
