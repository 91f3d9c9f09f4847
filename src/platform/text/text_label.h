#pragma once
// The state every text label shares, whether it sits on the UI canvas or in the scene: its text, font,
// shared material, size, colour and box settings. Label components derive from it and are told through
// OnLabelChanged() when something they draw has changed. Render() lays the label out and draws it into an
// RGBA8 image, cached until the next change, a different pixel scale or the arrival of a font file that was
// on its way (late_fonts.h).

#include <memory>
#include <string>

#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_raster.h"

namespace Engine::Text {

class TextLabel {
public:
    virtual ~TextLabel() = default;

    const std::string& text() const { return text_; }
    void SetText(std::string text);

    const std::shared_ptr<FontAsset>& font() const { return font_; }
    void SetFont(std::shared_ptr<FontAsset> font);

    // The material drawn with; nullptr means the font's own material.
    const std::shared_ptr<TextMaterial>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<TextMaterial> material);

    float fontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);

    Rgba8 color() const { return color_; }
    void SetColor(Rgba8 color);

    // Box, alignment, wrapping and shrink-to-fit; fontSize and outlineWidth are taken from the label.
    const LayoutSettings& layoutSettings() const { return settings_; }
    void SetLayoutSettings(const LayoutSettings& settings);

    // Laid out and drawn at the given scale; an empty image when the label has no font.
    const RgbaImage& Render(float pixelsPerUnit = 1.0f);
    const TextLayout& lastLayout() const { return layout_; }
    // Whether Render would draw anew: something changed, or a late font arrived since the last drawing.
    bool RenderStale(float pixelsPerUnit) const;

protected:
    virtual void OnLabelChanged() {}

private:
    void Changed();

    std::string text_;
    std::shared_ptr<FontAsset> font_;
    std::shared_ptr<TextMaterial> material_;
    Rgba8 color_;
    LayoutSettings settings_;
    bool dirty_ = true;
    float renderedScale_ = 0.0f;
    uint64_t renderedFonts_ = 0;  // LateFonts::Generation() at the last drawing
    TextLayout layout_;
    RgbaImage image_;
};

}  // namespace Engine::Text
