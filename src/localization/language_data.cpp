/*
 * Holds the language table and turns its entries into fonts, materials, sizes and badge pictures.
 * Loading the asset runs ResolveDirectFonts, which serves the entries that name a bundle and asset
 * directly and opens one bundle per path for all of them. An entry that has only a bundlePath gets
 * no font there; languageSprite opens its bundle just for the drawing. Finished badges stay in
 * their entry.
 */
#include "localization/language_data.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/font_bundle.h"

namespace Quorbel {

using namespace Engine::Text;

QUARTET_DATA_ASSET(Quorbel::LanguageData, "LanguageData");

namespace {

// Pixels. The radius must not exceed half the height, or the clamp bounds in RenderLanguageBadge
// (30 and 90 for y) would cross, which std::clamp does not allow.
constexpr int BADGE_WIDTH = 360, BADGE_HEIGHT = 120, BADGE_RADIUS = 30;

// Splits at the first '#': "fonts/a#B" gives "fonts/a" and "B". Without a '#' the asset name comes
// back empty.
std::pair<std::string, std::string> SplitAssetPath(const std::string& path) {
    const size_t hash = path.find('#');
    if (hash == std::string::npos) return {path, ""};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

}  // namespace

int LanguageInfo::GetSize(FONT_SIZE size) const {
    switch (size) {
        case FONT_SIZE::SUPER_LARGE:
            return SuperLargeFontSize;
        case FONT_SIZE::VERY_LARGE:
            return VeryLargeFontSize;
        case FONT_SIZE::LARGE:
            return LargeFontSize;
        case FONT_SIZE::MEDIUM_LARGE:
            return LargeMediumFontSize;
        case FONT_SIZE::MEDIUM_SMALL:
            return MediumSmallFontSize;
        case FONT_SIZE::SMALL:
            return SmallFontSize;
        case FONT_SIZE::VERY_SMALL:
            return VerySmallFontSize;
        // Shares its case with default, so a value outside the enum also gets the medium size.
        case FONT_SIZE::MEDIUM:
        default:
            return MediumFontSize;
    }
}

void LanguageInfo::Serialize(Engine::Fields& f) {
    f("Name", Name);
    f("nativeName", nativeName);
    f("badgeColor", badgeColor);
    f("bundlePath", bundlePath);
    f("fontPath", fontPath);
    f("outlineMaterialPath", outlineMaterialPath);
    f("RegularFont", regularFontAsset);
    f("RegularMaterial", regularMaterialAsset);
    f("OutlineMaterial", outlineMaterialAsset);
    f("SuperLargeFontSize", SuperLargeFontSize);
    f("VeryLargeFontSize", VeryLargeFontSize);
    f("LargeFontSize", LargeFontSize);
    f("LargeMediumFontSize", LargeMediumFontSize);
    f("MediumFontSize", MediumFontSize);
    f("MediumSmallFontSize", MediumSmallFontSize);
    f("SmallFontSize", SmallFontSize);
    f("VerySmallFontSize", VerySmallFontSize);
}

// A width above zero marks the badge as drawn, and a badge without text counts too, so a failed
// font load is not tried again. The returned reference lives in this entry and dangles if the
// infos vector reallocates.
const RgbaImage& LanguageInfo::languageSprite() {
    if (badge_.w > 0) return badge_;
    std::shared_ptr<FontAsset> font = RegularFont;
    std::shared_ptr<TextMaterial> outline = OutlineMaterial;
    std::shared_ptr<FontBundle> bundle;  // opened only for this drawing when the language is not current
    if (!font && !bundlePath.empty()) {
        std::string error;
        bundle =
            FontBundle::LoadFromFile(Engine::Application::streamingAssetsPath() + "/" + bundlePath, &error);
        if (bundle) {
            font = bundle->LoadFont(fontPath, &error);
            outline = bundle->LoadMaterial(outlineMaterialPath);
        }
        if (!font) Engine::Log::Error("[Localization] badge of " + Name + ": " + error);
    }
    // The same colour as badgeColor's default, #2F80ED: 0x2F is 47, 0x80 is 128 and 0xED is 237.
    Rgba8 color{47, 128, 237, 255};
    ParseHexColor(badgeColor, color);
    // Arabic letters change form with their neighbours, so a right-to-left name is shaped before
    // it is laid out.
    badge_ = RenderLanguageBadge(HasRightToLeft(nativeName) ? ShapeArabic(nativeName) : nativeName, color,
                                 font, outline);
    // Comes after the drawing, which still uses the font and outline taken from the bundle.
    if (bundle) bundle->Unload();
    return badge_;
}

void LanguageData::Serialize(Engine::Fields& f) {
    f("infos", infos);
}

void LanguageData::OnLoaded() {
    ResolveDirectFonts(Engine::Application::streamingAssetsPath());
}

// The first exact match wins. The pointer leads into infos, so it must not be kept across a change
// to that vector.
LanguageInfo* LanguageData::GetLanguageInfo(const std::string& language, std::string* error) {
    for (auto& info : infos) {
        if (info.Name == language) return &info;
    }
    if (error) *error = "Language " + language + " has not supported yet";
    return nullptr;
}

void LanguageData::ResolveDirectFonts(const std::string& streamingAssetsPath) {
    // A bundle that fails to open is stored as null too, so later assets with the same path get
    // null without another attempt or a second log line for the opening.
    const auto bundleFor = [&](const std::string& path) -> FontBundle* {
        auto it = directBundles_.find(path);
        if (it != directBundles_.end()) return it->second.get();
        std::string error;
        auto bundle = FontBundle::LoadFromFile(streamingAssetsPath + "/" + path, &error);
        if (!bundle) Engine::Log::Error("[Localization] " + error);
        return (directBundles_[path] = std::move(bundle)).get();
    };
    for (auto& info : infos) {
        if (!info.regularFontAsset.empty()) {
            const auto [path, name] = SplitAssetPath(info.regularFontAsset);
            if (FontBundle* bundle = bundleFor(path)) {
                std::string error;
                info.RegularFont = bundle->LoadFont(name, &error);
                if (!info.RegularFont) Engine::Log::Error("[Localization] " + info.Name + ": " + error);
            }
        }
        const auto material = [&](const std::string& asset) -> std::shared_ptr<TextMaterial> {
            if (asset.empty()) return nullptr;
            const auto [path, name] = SplitAssetPath(asset);
            FontBundle* bundle = bundleFor(path);
            auto found = bundle ? bundle->LoadMaterial(name) : nullptr;
            if (!found) Engine::Log::Error("[Localization] " + info.Name + ": no material " + asset);
            return found;
        };
        // The test for an empty name keeps a material the entry already holds; material() would
        // return null and the assignment would overwrite it.
        if (!info.regularMaterialAsset.empty()) info.RegularMaterial = material(info.regularMaterialAsset);
        if (!info.outlineMaterialAsset.empty()) info.OutlineMaterial = material(info.outlineMaterialAsset);
    }
}

RgbaImage RenderLanguageBadge(const std::string& name, Rgba8 color, const std::shared_ptr<FontAsset>& font,
                              const std::shared_ptr<const TextMaterial>& outline) {
    RgbaImage badge;
    badge.w = BADGE_WIDTH;
    badge.h = BADGE_HEIGHT;
    // Four zero bytes per pixel, 172800 in all, so whatever the shape does not cover stays
    // transparent.
    badge.rgba.assign(static_cast<size_t>(badge.w) * badge.h * 4, 0);
    // Rounded rectangle with a softened edge.
    for (int y = 0; y < badge.h; ++y) {
        for (int x = 0; x < badge.w; ++x) {
            // The nearest point of the inner rectangle, x 30 to 330 and y 30 to 90. The distance
            // to it less the radius is negative inside the shape. Pixel (0, 0) lies about 41.7
            // from (30, 30), so d is 11.7 and it stays empty; pixel (0, 60) lies 29.5 from its
            // point, so d is -0.5 and it is fully covered.
            const float cx = std::clamp(x + 0.5f, float(BADGE_RADIUS), float(badge.w - BADGE_RADIUS));
            const float cy = std::clamp(y + 0.5f, float(BADGE_RADIUS), float(badge.h - BADGE_RADIUS));
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - BADGE_RADIUS;
            // Fades over one pixel across the edge: d = 0 gives a cover of 0.5, passed on as 127.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0.0f) BlendPixel(badge, x, y, color, static_cast<uint8_t>(cover * 255));
        }
    }
    if (!font) return badge;
    LayoutSettings s;
    s.fontSize = 56;
    // The text box is 336 by 104, which leaves 12 pixels at each side and 8 above and below.
    s.width = BADGE_WIDTH - 24;
    s.height = BADGE_HEIGHT - 16;
    s.autoSize = true;
    s.minFontSize = 24;
    s.wordWrap = false;
    s.outlineWidth = outline ? outline->outlineWidth : 0.0f;
    const TextLayout layout = LayoutText(name, font, s);
    const RgbaImage text = RasterizeText(layout, TextStyle{{255, 255, 255, 255}, outline});
    // Centres the text. An image wider than the badge gives a negative offset, -10 for a width of
    // 380, and the range test below crops the overhang.
    const int ox = (badge.w - text.w) / 2, oy = (badge.h - text.h) / 2;
    for (int y = 0; y < text.h; ++y) {
        for (int x = 0; x < text.w; ++x) {
            const Rgba8 p = text.At(x, y);
            if (p.a && x + ox >= 0 && x + ox < badge.w && y + oy >= 0 && y + oy < badge.h) {
                BlendPixel(badge, x + ox, y + oy, {p.r, p.g, p.b, 255}, p.a);
            }
        }
    }
    return badge;
}

}  // namespace Quorbel
