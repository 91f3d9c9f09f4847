/*
 * Keeps a label's inputs next to the layout and image last made from them. The text, font,
 * material, size and colour setters ignore an equal value; a real change goes through Changed(),
 * which marks the cache stale before the derived class is told. Drawing waits for Render(), which
 * passes the text through LayoutText and the result through RasterizeText.
 */
#include "platform/text/text_label.h"

#include "platform/text/late_fonts.h"

namespace Engine::Text {

void TextLabel::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void TextLabel::SetFont(std::shared_ptr<FontAsset> font) {
    if (font == font_) return;
    font_ = std::move(font);
    Changed();
}

void TextLabel::SetSharedMaterial(std::shared_ptr<TextMaterial> material) {
    if (material == material_) return;
    material_ = std::move(material);
    Changed();
}

void TextLabel::SetFontSize(float size) {
    if (size == settings_.fontSize) return;
    settings_.fontSize = size;
    Changed();
}

void TextLabel::SetColor(Rgba8 color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TextLabel::SetLayoutSettings(const LayoutSettings& settings) {
    const float size = settings_.fontSize;
    settings_ = settings;
    // The fontSize passed in is dropped, so the size changes through SetFontSize alone. Nothing is
    // compared here: equal settings also cause a redraw.
    settings_.fontSize = size;
    Changed();
}

void TextLabel::Changed() {
    dirty_ = true;
    OnLabelChanged();
}

bool TextLabel::RenderStale(float pixelsPerUnit) const {
    return dirty_ || pixelsPerUnit != renderedScale_ || renderedFonts_ != LateFonts::Generation();
}

const RgbaImage& TextLabel::Render(float pixelsPerUnit) {
    if (!RenderStale(pixelsPerUnit)) return image_;
    dirty_ = false;
    renderedScale_ = pixelsPerUnit;
    // Noted before the layout runs, so a generation change during it leaves the label stale for
    // the next call.
    renderedFonts_ = LateFonts::Generation();
    if (!font_) {
        layout_ = {};
        image_ = {};
        return image_;
    }
    std::shared_ptr<const TextMaterial> material = material_ ? material_ : font_->material;
    LayoutSettings settings = settings_;
    settings.pixelsPerUnit = pixelsPerUnit;
    settings.outlineWidth = material ? material->outlineWidth : 0.0f;
    layout_ = LayoutText(text_, font_, settings);
    image_ = RasterizeText(layout_, TextStyle{color_, material});
    return image_;
}

}  // namespace Engine::Text
