#pragma once
// A font bundle is a small manifest (JSON) naming installed font files and the materials drawn with them:
//
//   { "fonts": [ { "name": "NotoSansArabic-Bold", "file": "noto/NotoSansArabic-Bold.ttf", "index": 0,
//                  "material": "NotoSansArabic-Bold Material" } ],
//     "materials": [ { "name": "NotoSansArabic-Bold Material", "faceColor": "#FFFFFF" },
//                    { "name": "NotoSansArabic-Bold Outline", "outlineColor": "#000000",
//                      "outlineWidth": 0.1 } ] }
//
// Asset names are kept and looked up in lower case. Loading a bundle reads and checks the manifest and finds
// every font file; fonts are opened when first asked for. Unloading releases what the bundle holds; fonts
// and materials already handed out stay usable for as long as their holders keep them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/font.h"

namespace Engine::Text {

class FontBundle {
public:
    // Reads the manifest file. Returns nullptr with a message on a missing or malformed manifest or a font
    // file that is not installed.
    static std::shared_ptr<FontBundle> LoadFromFile(const std::string& manifestPath, std::string* error);
    static std::shared_ptr<FontBundle> LoadFromString(std::string_view manifest, std::string* error);

    // The font of that name (any case), opened on first request; nullptr if the bundle has none, it cannot be
    // opened, or the bundle was unloaded. A font file still to arrive (late_fonts.h) is fetched from here.
    std::shared_ptr<FontAsset> LoadFont(std::string_view name, std::string* error = nullptr);
    std::shared_ptr<TextMaterial> LoadMaterial(std::string_view name) const;

    // Releases the bundle's fonts and materials. Objects already handed out are kept by their holders.
    void Unload();
    bool isLoaded() const { return loaded_; }

private:
    struct FontEntry {
        std::string path;
        int index = 0;
        std::string material;
        float lineAscent = 0.0f, lineDescent = 0.0f;
        std::shared_ptr<FontAsset> font;
    };
    std::map<std::string, FontEntry> fonts_;
    std::map<std::string, std::shared_ptr<TextMaterial>> materials_;
    bool loaded_ = true;
};

std::string ToLowerAscii(std::string_view text);

}  // namespace Engine::Text
