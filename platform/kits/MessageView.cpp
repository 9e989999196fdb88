/*
 * Builds a banner's card and works out where its parts go from the width alone. The configure
 * calls write straight into the labels, image view and button, which thus hold the content
 * themselves, and then ask for a layout. A single const calculation, placement, serves both
 * sizeThatFits and layoutSubviews, so the height reported for a width matches what is laid out at
 * that width. The parts exist from construction but join the view tree later, on the first move to
 * a superview or the first layout pass.
 */
#include "kits/MessageView.h"

#include <algorithm>

namespace kits {

// No shared_ptr owns the view while its constructor runs, so the parts are only created and styled
// here; ensureParts attaches them later.
MessageView::MessageView(Layout layout)
    : layout_(layout),
      card_(ui::View::make()),
      title_(ui::Label::make()),
      body_(ui::Label::make()),
      iconImage_(ui::ImageView::make()),
      iconLabel_(ui::Label::make()),
      button_(ui::Button::make()),
      buttonHandler_(std::make_shared<std::function<void(ui::Button&)>>()) {
    setBackgroundColor(gfx::Color::clear());
    if (layout_ == Layout::cardView) card_->layer()->setCornerRadius(10);
    title_->setFont(gfx::Font::boldSystemFont(16));
    title_->setNumberOfLines(0);
    body_->setFont(gfx::Font::systemFont(14));
    body_->setNumberOfLines(0);
    body_->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    iconLabel_->setFont(gfx::Font::systemFont(28));
    button_->setContentEdgeInsets({7, 7, 7, 7});
    button_->layer()->setCornerRadius(5);
    // The action reads the handler slot, which refers to neither the view nor
    // the button: no cycle.
    button_->addAction(
        [slot = buttonHandler_](ui::Control& sender, ui::ControlEvent) {
            // The action receives a plain Control while the handler wants a Button, hence the
            // cast. An empty handler is skipped, since calling an empty std::function throws.
            auto* tapped = dynamic_cast<ui::Button*>(&sender);
            if (tapped && *slot) (*slot)(*tapped);
        },
        ui::ControlEvent::touchUpInside);
    // Gives a view that is never themed its colours and an icon text.
    configureTheme(Theme::info);
}

MessageView::~MessageView() = default;

// Safe to call repeatedly. The flag is set before the first addSubview, so a call that comes back
// in while parts are being added returns at once.
void MessageView::ensureParts() {
    if (partsAdded_) return;
    partsAdded_ = true;
    addSubview(card_);
    // The list type is spelled out because the parts have different pointer types, from which a
    // bare braced list could not be deduced.
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>>{iconImage_, iconLabel_, title_, body_, button_}) {
        card_->addSubview(part);
    }
}

void MessageView::didMoveToSuperview() {
    View::didMoveToSuperview();
    ensureParts();
}

void MessageView::configureTheme(Theme theme) {
    switch (theme) {
        case Theme::info:
            configureTheme(gfx::Color::fromWhite(0.97), gfx::Color::black(), std::nullopt, "ℹ️");
            break;
        case Theme::success:
            configureTheme(gfx::Color(0.38, 0.72, 0.38), gfx::Color::white(), std::nullopt, "✅");
            break;
        case Theme::warning:
            configureTheme(gfx::Color(0.96, 0.70, 0.13), gfx::Color::white(), std::nullopt, "⚠️");
            break;
        case Theme::error:
            configureTheme(gfx::Color(0.91, 0.30, 0.24), gfx::Color::white(), std::nullopt, "❌");
            break;
    }
}

// Both icon slots are overwritten, even when the arguments are left out. Call this before
// configureContent: an image set first and followed by the success theme is lost, and the tick
// shows instead.
void MessageView::configureTheme(const gfx::Color& backgroundColor, const gfx::Color& foregroundColor,
                                 std::optional<gfx::Image> iconImage, std::optional<std::string> iconText) {
    card_->setBackgroundColor(backgroundColor);
    title_->setTextColor(foregroundColor);
    body_->setTextColor(foregroundColor);
    iconLabel_->setTextColor(foregroundColor);
    iconImage_->setTintColor(foregroundColor);
    button_->setTitleColor(foregroundColor, ui::ControlState::normal);
    iconImage_->setImage(std::move(iconImage));
    iconLabel_->setText(std::move(iconText));
    setNeedsLayout();
}

void MessageView::configureDropShadow() {
    auto& layer = *card_->layer();
    layer.setShadowColor(gfx::Color::black());
    layer.setShadowOpacity(0.25);
    layer.setShadowRadius(6);
    layer.setShadowOffset({0, 2});
}

// The handler is replaced inside the slot that the button's action already holds, so no action is
// added again, and a null handler makes taps do nothing.
void MessageView::configureContent(std::optional<std::string> title, std::optional<std::string> body,
                                   std::optional<gfx::Image> iconImage, std::optional<std::string> iconText,
                                   std::optional<gfx::Image> buttonImage, std::optional<std::string> buttonTitle,
                                   std::function<void(ui::Button&)> buttonTapHandler) {
    title_->setText(std::move(title));
    body_->setText(std::move(body));
    iconImage_->setImage(std::move(iconImage));
    iconLabel_->setText(std::move(iconText));
    button_->setImage(std::move(buttonImage), ui::ControlState::normal);
    button_->setTitle(std::move(buttonTitle), ui::ControlState::normal);
    *buttonHandler_ = std::move(buttonTapHandler);
    setNeedsLayout();
}

// The current icon is read back and passed on so that it survives, while the button's title, image
// and handler are cleared.
void MessageView::configureContent(std::optional<std::string> title, std::optional<std::string> body) {
    configureContent(std::move(title), std::move(body), iconImage_->image(), iconLabel_->text(), std::nullopt,
                     std::nullopt, nullptr);
}

// This moves the card within the view but leaves the view's own frame alone; whoever sized it must
// ask sizeThatFits again.
void MessageView::setMarginAdditions(const gfx::EdgeInsets& margins) {
    margins_ = margins;
    setNeedsLayout();
}

void MessageView::setContentInsets(const gfx::EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

bool MessageView::showsIconImage() const {
    return iconImage_->image() && !iconImage_->image()->isEmpty();
}
// An image wins over a text, so at most one of the two icon views shows.
bool MessageView::showsIconText() const {
    return !showsIconImage() && iconLabel_->text() && !iconLabel_->text()->empty();
}
bool MessageView::showsTitle() const {
    return title_->text() && !title_->text()->empty();
}
bool MessageView::showsBody() const {
    return body_->text() && !body_->text()->empty();
}
bool MessageView::showsButton() const {
    return !button_->isHidden() && (button_->currentTitle() || button_->currentImage());
}

MessageView::Placement MessageView::placement(double width) const {
    Placement p;
    const double cardWidth = std::max(0.0, width - margins_.horizontal());
    const double inner = std::max(0.0, cardWidth - contentInsets_.horizontal());

    gfx::Size icon;
    if (showsIconImage()) {
        icon = iconImage_->image()->size();
    } else if (showsIconText()) {
        icon = iconLabel_->sizeThatFits({0, 0});
    }
    gfx::Size button = showsButton() ? button_->sizeThatFits({0, 0}) : gfx::Size{};
    // Spacing is charged only with a part that has width. With 280 inside, an icon 28 wide and a
    // button 60 wide take 36 and 68, leaving 176 for the text.
    const double iconPart = icon.width > 0 ? icon.width + spacing : 0;
    const double buttonPart = button.width > 0 ? button.width + spacing : 0;
    const double textWidth = std::max(0.0, inner - iconPart - buttonPart);
    const double titleHeight = showsTitle() ? title_->sizeThatFits({textWidth, 0}).height : 0;
    const double bodyHeight = showsBody() ? body_->sizeThatFits({textWidth, 0}).height : 0;
    const double gap = titleHeight > 0 && bodyHeight > 0 ? 4 : 0;
    const double textHeight = titleHeight + gap + bodyHeight;
    // The tallest column sets the height: icon 28, text 20 + 4 + 34 = 58 and button 31 give 58.
    const double contentHeight = std::max({icon.height, textHeight, button.height});

    p.card = {margins_.left, margins_.top, cardWidth, contentHeight + contentInsets_.vertical()};
    const double top = contentInsets_.top;
    // Centres a part in the content height: with a top inset of 16, an icon of 28 in 58 starts at
    // 31.
    auto centred = [&](double height) { return top + (contentHeight - height) / 2; };
    double x = contentInsets_.left;
    p.icon = {x, centred(icon.height), icon.width, icon.height};
    x += iconPart;
    // Title and body are centred as one block, not separately.
    double textTop = centred(textHeight);
    p.title = {x, textTop, textWidth, titleHeight};
    p.body = {x, textTop + titleHeight + gap, textWidth, bodyHeight};
    // Placed from the right inner edge, so it stays there however short the text is.
    p.button = {contentInsets_.left + inner - button.width, centred(button.height), button.width, button.height};
    return p;
}

// The proposed height is ignored, and a width of zero or less falls back to the current bounds.
gfx::Size MessageView::sizeThatFits(gfx::Size size) const {
    double width = size.width > 0 ? size.width : bounds().width();
    Placement p = placement(width);
    return {width, p.card.height() + margins_.vertical()};
}

void MessageView::layoutSubviews() {
    View::layoutSubviews();
    ensureParts();
    // The card's height comes from its content, so a taller view leaves the extra room below the
    // card.
    Placement p = placement(bounds().width());
    card_->setFrame(p.card);
    iconImage_->setHidden(!showsIconImage());
    iconLabel_->setHidden(!showsIconText());
    title_->setHidden(!showsTitle());
    body_->setHidden(!showsBody());
    iconImage_->setFrame(p.icon);
    iconLabel_->setFrame(p.icon);
    title_->setFrame(p.title);
    body_->setFrame(p.body);
    // The button's hidden flag is the caller's; without content it only
    // takes no room.
    button_->setFrame(p.button);
}

}  // namespace kits
