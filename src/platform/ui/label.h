#pragma once
// A text label on the canvas: the shared label state (text, font with its fallback list, size, colour,
// material) laid out in the element's rectangle and drawn crisp at the canvas's pixel scale. Fonts are named
// by file relative to the font folders ("dejavu/DejaVuSans.ttf", "noto/NotoSansArabic-Regular.ttf").
// Text with right-to-left letters can be shaped on the way in (shapeRightToLeft), for data that holds
// logical-order Arabic.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "platform/text/text_label.h"
#include "platform/ui/graphic.h"

namespace Engine {

class Label : public Graphic, public Text::TextLabel {
public:
    enum class Alignment {
        UPPER_LEFT,
        UPPER_CENTER,
        UPPER_RIGHT,
        MIDDLE_LEFT,
        MIDDLE_CENTER,
        MIDDLE_RIGHT,
        LOWER_LEFT,
        LOWER_CENTER,
        LOWER_RIGHT,
    };
    Alignment alignment = Alignment::MIDDLE_CENTER;
    bool wordWrap = true;
    bool autoSize = false;
    float minFontSize = 18;
    float lineSpacing = 1;
    bool shapeRightToLeft = false;
    // An outline drawn under the glyphs (a fraction of the font size; 0: none).
    float outlineWidth = 0;
    Color outlineColor = Color::Black();

    static constexpr const char* DEFAULT_FONT = "dejavu/DejaVuSans.ttf";

    void Serialize(Fields& f) override;
    void Awake() override;
    void DrawGraphic(Gfx::Painter& painter, const Gfx::Affine& toPixels, const Rect& localRect, float alpha,
                     float pixelsPerUnit) override;

    // Sets the text (shaped first when shapeRightToLeft is on).
    void SetLabelText(const std::string& text);
    // Opens the font (and its fallbacks) by file name; false with an error line when the primary cannot be
    // opened (the label then keeps its current font). Missing fallbacks are reported and skipped.
    bool SetFontByName(const std::string& font, const std::vector<std::string>& fallbacks = {});
    const std::string& fontName() const { return fontName_; }

    // Lays the text out in `localRect` at that pixel scale, as drawing would (without drawing it).
    const Text::TextLayout& LayOut(const Rect& localRect, float pixelsPerUnit);
    // Where the glyphs' ink lies after LayOut, in the label's local units (y up), also where it spills out
    // of the box; an empty rectangle when nothing is inked.
    Rect InkRect(const Rect& localRect, float pixelsPerUnit);

    // Opens a font chain once per process and shares it.
    static std::shared_ptr<Text::FontAsset> OpenFont(const std::string& font,
                                                     const std::vector<std::string>& fallbacks);

protected:
    void OnLabelChanged() override { imageDirty_ = true; }

private:
    void ApplySettings(const Rect& r);
    std::string fontName_ = DEFAULT_FONT;
    std::vector<std::string> fallbackNames_;
    std::string textField_;
    float fontSizeField_ = 50;
    Gfx::Image image_;
    bool imageDirty_ = true;
    float imageScale_ = 0;
};

}  // namespace Engine
