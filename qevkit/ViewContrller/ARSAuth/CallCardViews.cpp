/*
 * Makes the building blocks of the ARS cards: a card, a label and a text with its own line height.
 * Each call returns a fresh object and no state is kept.
 */
#include "ViewContrller/ARSAuth/CallCardViews.h"

#include "Define/DynamicThemeColor.h"

namespace qev::CallCardViews {

std::shared_ptr<ui::View> makeNumberCard() {
    auto card = ui::View::make();
    card->setBackgroundColor(UIColor::themed::card());
    card->layer()->setCornerRadius(20);
    // The shadow is drawn outside the card's bounds, so clipping to them would cut it off.
    card->setClipsToBounds(false);
    card->layer()->setShadowColor(gfx::Color(0.14, 0, 1, 0.1));
    card->layer()->setShadowRadius(20);
    card->layer()->setShadowOffset(gfx::Size{0, 5});
    // Full opacity adds no fading of its own; the softness comes from the shadow colour's alpha of
    // 0.1.
    card->layer()->setShadowOpacity(1);
    return card;
}

std::shared_ptr<ui::Label> makeLabel(const gfx::Font& font, const gfx::Color& color, bool wraps) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextColor(color);
    if (wraps) {
        // Zero lifts the limit on the number of lines.
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    }
    return label;
}

gfx::AttributedString spaced(std::string_view text, double lineHeightMultiple, gfx::TextAlignment alignment) {
    gfx::ParagraphStyle style;
    style.lineHeightMultiple = lineHeightMultiple;
    style.alignment = alignment;
    return gfx::AttributedString(text, gfx::TextAttributes{.paragraphStyle = style});
}

}  // namespace qev::CallCardViews
