/*
 * Turns the label's fields into layout settings, has the inherited text code rasterise the text,
 * and paints that raster into the element's rectangle. Measuring and drawing both pass through
 * ApplySettings before Render, so they work from the same settings. The raster is kept in image_
 * and reused between draws until the label is marked dirty, the pixel scale changes or the
 * inherited state reports itself stale. Fonts come from a process-wide cache keyed by the whole
 * fallback chain.
 */
#include "platform/ui/label.h"

#include <cmath>
#include <map>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/render/painter.h"
#include "platform/text/arabic_shaper.h"
#include "platform/ui/rect_transform.h"

namespace Engine {

QUARTET_COMPONENT(Label, "Engine.UI.Label", Engine::Graphic);

namespace {
Text::Rgba8 ToRgba8(const Color& c) {
    auto b = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

void Label::Serialize(Fields& f) {
    Graphic::Serialize(f);
    // Text and font size live in the inherited label state, so they are copied into plain fields
    // before being written out.
    if (!f.Loading()) {
        textField_ = text();
        fontSizeField_ = fontSize();
    }
    f("text", textField_);
    f("font", fontName_);
    f("fallbackFonts", fallbackNames_);
    f("fontSize", fontSizeField_);
    f.Enum("alignment", alignment,
           {{"UpperLeft", Alignment::UPPER_LEFT},
            {"UpperCenter", Alignment::UPPER_CENTER},
            {"UpperRight", Alignment::UPPER_RIGHT},
            {"MiddleLeft", Alignment::MIDDLE_LEFT},
            {"MiddleCenter", Alignment::MIDDLE_CENTER},
            {"MiddleRight", Alignment::MIDDLE_RIGHT},
            {"LowerLeft", Alignment::LOWER_LEFT},
            {"LowerCenter", Alignment::LOWER_CENTER},
            {"LowerRight", Alignment::LOWER_RIGHT}});
    f("wordWrap", wordWrap);
    f("autoSize", autoSize);
    f("minFontSize", minFontSize);
    f("lineSpacing", lineSpacing);
    f("shapeRightToLeft", shapeRightToLeft);
    f("outlineWidth", outlineWidth);
    f("outlineColor", outlineColor);
    // Runs after every field has been read, because SetLabelText consults shapeRightToLeft.
    if (f.Loading()) {
        SetFontSize(fontSizeField_);
        SetLabelText(textField_);
        imageDirty_ = true;
    }
}

void Label::Awake() {
    SetFontByName(fontName_, fallbackNames_);
}

std::shared_ptr<Text::FontAsset> Label::OpenFont(const std::string& font,
                                                 const std::vector<std::string>& fallbacks) {
    static std::map<std::string, std::shared_ptr<Text::FontAsset>> cache;
    // The key joins the names in order, such as "a.ttf|b.ttf", so the same fallbacks in another
    // order form a separate chain.
    std::string key = font;
    for (auto& f : fallbacks) key += "|" + f;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto open = [](const std::string& name) -> std::shared_ptr<Text::FontAsset> {
        std::string error;
        // A name starting with "/" is taken as a full path and skips the font folder lookup.
        std::string path = name.starts_with("/") ? name : Text::ResolveFontFile(name, &error);
        if (path.empty()) {
            Log::Error("Label: font " + name + ": " + error);
            return nullptr;
        }
        auto f = Text::FontAsset::Open(name, path, 0, &error);
        if (!f) Log::Error("Label: font " + name + ": " + error);
        return f;
    };
    auto primary = open(font);
    // Returns before the cache is filled, so a primary font that failed is tried again on the next
    // call.
    if (!primary) return nullptr;
    for (auto& name : fallbacks)
        if (auto fb = open(name)) primary->fallbackFonts.push_back(fb);
    // A chain is stored even when some fallbacks failed to open; later calls with the same key get
    // it as it is, without retrying them.
    cache[key] = primary;
    return primary;
}

bool Label::SetFontByName(const std::string& font, const std::vector<std::string>& fallbacks) {
    auto f = OpenFont(font, fallbacks);
    if (!f) return false;
    // The names change only once the chain is open, so a failed call leaves them untouched for the
    // next save.
    fontName_ = font;
    fallbackNames_ = fallbacks;
    SetFont(std::move(f));
    return true;
}

void Label::SetLabelText(const std::string& t) {
    // The flag is read at the moment of the call; switching shapeRightToLeft later does not
    // reshape text already set.
    SetText(shapeRightToLeft && Text::HasRightToLeft(t) ? Text::ShapeArabic(t) : t);
}

void Label::ApplySettings(const Rect& r) {
    Text::LayoutSettings s = layoutSettings();
    // Starts from the current settings so that those not handled here keep their values.
    Text::LayoutSettings want = s;
    want.width = r.width;
    want.height = r.height;
    // Alignment counts row by row, three to a row: MIDDLE_RIGHT is 5, so 5 % 3 = 2 picks the
    // column and 5 / 3 = 1 the row. Reordering the enum, or the two Text enums cast to below,
    // breaks this.
    int a = static_cast<int>(alignment);
    want.horizontal = static_cast<Text::HorizontalAlignment>(a % 3);
    // A mirrored layout reads from the right: what starts at the left edge starts at the right one.
    if (want.horizontal != Text::HorizontalAlignment::CENTER)
        if (auto* rt = GetComponent<RectTransform>(); rt && rt->Mirrored())
            want.horizontal = want.horizontal == Text::HorizontalAlignment::LEFT
                                  ? Text::HorizontalAlignment::RIGHT
                                  : Text::HorizontalAlignment::LEFT;
    want.vertical = static_cast<Text::VerticalAlignment>(a / 3);
    want.wordWrap = wordWrap;
    want.autoSize = autoSize;
    want.minFontSize = minFontSize;
    want.lineSpacing = lineSpacing;
    want.outlineWidth = outlineWidth;
    // Settings are handed over only when one of them differs, so drawing an unchanged label does
    // not set them again.
    if (want.width != s.width || want.height != s.height || want.horizontal != s.horizontal ||
        want.vertical != s.vertical || want.wordWrap != s.wordWrap || want.autoSize != s.autoSize ||
        want.minFontSize != s.minFontSize || want.lineSpacing != s.lineSpacing ||
        want.outlineWidth != s.outlineWidth)
        SetLayoutSettings(want);
    std::shared_ptr<Text::TextMaterial> mat;
    if (outlineWidth > 0) {
        auto cur = sharedMaterial();
        Text::Rgba8 oc = ToRgba8(outlineColor);
        if (cur && cur->outlineWidth == outlineWidth && cur->outlineColor == oc) {
            mat = cur;
        } else {
            // A changed outline gets a new material instead of an edit to the current one, which
            // other labels may hold too.
            mat = std::make_shared<Text::TextMaterial>();
            mat->name = "outline";
            mat->outlineColor = oc;
            mat->outlineWidth = outlineWidth;
        }
        SetSharedMaterial(mat);
    }
    // Only colour and tint go into the raster; the alpha passed to DrawGraphic is applied when
    // painting.
    SetColor(ToRgba8(Graphic::color * tint));
}

const Text::TextLayout& Label::LayOut(const Rect& r, float pixelsPerUnit) {
    // Must come before Render, which lays the text out with the settings left here.
    ApplySettings(r);
    Render(pixelsPerUnit);
    return lastLayout();
}

Rect Label::InkRect(const Rect& r, float pixelsPerUnit) {
    const Text::TextLayout& layout = LayOut(r, pixelsPerUnit);
    const Text::InkBox ink = Text::MeasureInk(layout, sharedMaterial().get());
    if (ink.empty() || pixelsPerUnit <= 0) return {};
    // The raster's top-left corner is the box's (or, for a box of no size, the text's centred on the pivot).
    const float w = layout.width / pixelsPerUnit, h = layout.height / pixelsPerUnit;
    const float left = r.width > 0 ? r.x : -w * 0.5f;
    const float top = r.height > 0 ? r.yMax() : h * 0.5f;
    // Ink is measured in raster pixels with y down, so its bottom edge y1 gives the lower edge
    // here. At 2 pixels per unit in a box with left -100 and top 50, ink from (10, 20) to (30, 40)
    // becomes x -95, y 30, width 10, height 10.
    return {left + ink.x0 / pixelsPerUnit, top - ink.y1 / pixelsPerUnit, (ink.x1 - ink.x0) / pixelsPerUnit,
            (ink.y1 - ink.y0) / pixelsPerUnit};
}

void Label::DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& r, float alpha,
                        float pixelsPerUnit) {
    if (alpha <= 0 || text().empty() || !font() || pixelsPerUnit <= 0) return;
    ApplySettings(r);
    // ApplySettings has to run before this test, so that staleness is judged against the current
    // rectangle and fields.
    if (imageDirty_ || imageScale_ != pixelsPerUnit || RenderStale(pixelsPerUnit)) {
        const Text::RgbaImage& img = Render(pixelsPerUnit);
        // An empty raster is stored as an empty image, and the flag is still cleared, so text
        // without pixels is not rendered again on each draw.
        image_ = img.w > 0 && img.h > 0 ? Gfx::Image::FromStraightRgba(img.rgba.data(), img.w, img.h)
                                        : Gfx::Image();
        imageDirty_ = false;
        imageScale_ = pixelsPerUnit;
    }
    if (image_.empty()) return;
    // The raster covers the label's box from its top-left corner, one raster pixel per 1/ppu units. A box of
    // zero size means "as big as the text", centred on the pivot.
    float w = image_.width() / pixelsPerUnit, h = image_.height() / pixelsPerUnit;
    float left = r.width > 0 ? r.x : -w * 0.5f;
    float top = r.height > 0 ? r.yMax() : h * 0.5f;
    // The negative y scale turns raster rows, counted downwards, into units that run upwards. At 2
    // pixels per unit with left -100 and top 50, raster pixel (20, 10) lands at (-90, 45).
    Gfx::Affine imageToLocal =
        Gfx::Affine::Translate(left, top) * Gfx::Affine::Scale(1 / pixelsPerUnit, -1 / pixelsPerUnit);
    Gfx::Affine m = toPixels * imageToLocal;
    // Whole-pixel placement keeps glyph edges crisp.
    if (std::fabs(m.a - 1) < 1e-3f && std::fabs(m.d - 1) < 1e-3f && m.b == 0 && m.c == 0) {
        // Reached only when the combined map neither scales, turns nor flips the raster; rounding
        // under any other map would shift the text without aligning its pixels.
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    // Applying alpha here lets a fade reuse image_ instead of rasterising the text for every step.
    if (alpha >= 1)
        painter.DrawImage(image_, m);
    else
        painter.DrawImage(image_, m, Gfx::ColorF{1, 1, 1, alpha});
}

}  // namespace Engine
