/*
 * Parses hex colours, chooses the font that draws a code point and resolves font file names to
 * paths. The choice takes two walks of the fallback fonts: one for a glyph at hand, then, only
 * when that finds none, one for a font whose file is still to come. Line heights come from the
 * asset's own fractions when set, else from the opened face.
 */
#include "platform/text/font.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/text/late_fonts.h"

namespace Engine::Text {

namespace {
constexpr int MAX_FALLBACK_DEPTH = 8;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Two digits are read per pass, so i / 2 is the channel: "#FF8000" gives 255, 128, 0 and alpha
// keeps its 255. The result is written only after every digit has passed, so a failed parse leaves
// the caller's colour alone.
bool ParseHexColor(std::string_view text, Rgba8& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// ---- FontAsset ----

FontAsset* FontAsset::FontFor(char32_t cp) {
    // This walk can start fetches, since HasGlyph calls Need for late files it passes; a font at
    // hand further down still wins over them.
    if (FontAsset* found = FontForImpl(cp, 0)) return found;
    return FirstLate(cp, 0);
}

bool FontAsset::Late(char32_t cp) const {
    return LateFonts::IsOnItsWay(path_) && LateFonts::MayHave(path_, cp);
}

FontAsset* FontAsset::FirstLate(char32_t cp, int depth) {
    if (Late(cp)) return this;
    if (depth >= MAX_FALLBACK_DEPTH) return nullptr;
    for (const auto& fallback : fallbackFonts) {
        if (!fallback || fallback.get() == this) continue;
        if (FontAsset* found = fallback->FirstLate(cp, depth + 1)) return found;
    }
    return nullptr;
}

FontAsset* FontAsset::FontForImpl(char32_t cp, int depth) {
    if (HasGlyph(cp)) return this;
    if (depth >= MAX_FALLBACK_DEPTH) return nullptr;  // guards against a fallback list that loops
    for (const auto& fallback : fallbackFonts) {
        // Skips only a font listed among its own fallbacks; longer loops end at the depth limit.
        if (!fallback || fallback.get() == this) continue;
        if (FontAsset* found = fallback->FontForImpl(cp, depth + 1)) return found;
    }
    return nullptr;
}

int FontAsset::LineAscent(int pixelSize) {
    if (lineAscent > 0.0f) return static_cast<int>(std::lround(lineAscent * static_cast<float>(pixelSize)));
    FontFace* face = Face(pixelSize);
    return face ? face->ascent() : 0;
}

int FontAsset::LineDescent(int pixelSize) {
    // The fraction is stored positive but returned negative, as the face reports it: 0.3 at 20
    // pixels gives -6.
    if (lineDescent > 0.0f)
        return -static_cast<int>(std::lround(lineDescent * static_cast<float>(pixelSize)));
    FontFace* face = Face(pixelSize);
    return face ? face->descent() : 0;
}

// ---- font files ----

std::vector<std::string> FontSearchDirs() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("QUARTET_FONT_DIRS")) {
        std::string_view rest(env);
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
    // Compared part by part, so "a/../b" is refused while "a..b" is a plain name.
    for (const auto& part : rel) climbs = climbs || part == "..";
    if (relative.empty() || rel.is_absolute() || climbs) {
        if (error)
            *error = "font file name '" + std::string(relative) + "' must be relative to a font folder";
        return {};
    }
    for (const auto& dir : FontSearchDirs()) {
        // With an error code, a folder that cannot be looked into counts as no match instead of
        // throwing, and the search goes on.
        std::error_code ec;
        const fs::path candidate = fs::path(dir) / rel;
        // A file still to arrive resolves to where it will lie.
        if (fs::is_regular_file(candidate, ec) || LateFonts::IsExpected(candidate.string()))
            return candidate.string();
    }
    if (error) *error = "font file '" + std::string(relative) + "' is not installed";
    return {};
}

}  // namespace Engine::Text
