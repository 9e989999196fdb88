#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace kits {

// The view a message banner shows (MessageBanner): a card with an icon (an
// image or a short text such as an emoji), a title over a body, and a
// button, side by side in that order.
//
// The card is `backgroundView()`: it carries the background colour, the
// rounded corners and the shadow. Between the card and the view's own edges
// lie `marginAdditions()`; between the card's edges and its content lie
// `contentInsets()`. Parts without content take no room and are hidden (no
// title, no icon); the button takes none without a title or image or while
// the caller hides it, and its hidden flag stays the caller's. The body
// wraps.
// `sizeThatFits` gives the height for a width; the banner sizes the view
// with it.
//
// Main thread only.
class MessageView : public ui::View {
public:
    // card: a rounded card; messageView: a plain full-width strip.
    enum class Layout { cardView, messageView };
    // Colours (and an icon text) for the usual kinds of message.
    enum class Theme { info, success, warning, error };

    explicit MessageView(Layout layout = Layout::cardView);
    ~MessageView() override;

    static std::shared_ptr<MessageView> viewFromLayout(Layout layout) { return std::make_shared<MessageView>(layout); }

    Layout layout() const { return layout_; }

    // The theme's background and foreground colours and its icon text.
    void configureTheme(Theme theme);
    // Background (card), foreground (title, body, icon text, button title),
    // and the icon: an image or a text, none clears it.
    void configureTheme(const gfx::Color& backgroundColor, const gfx::Color& foregroundColor,
                        std::optional<gfx::Image> iconImage = std::nullopt,
                        std::optional<std::string> iconText = std::nullopt);
    // A soft shadow under the card.
    void configureDropShadow();
    // Everything the banner says. None clears a part. The handler runs on a
    // tap of the button (with the button); it must not capture this view
    // strongly.
    void configureContent(std::optional<std::string> title, std::optional<std::string> body,
                          std::optional<gfx::Image> iconImage, std::optional<std::string> iconText,
                          std::optional<gfx::Image> buttonImage, std::optional<std::string> buttonTitle,
                          std::function<void(ui::Button&)> buttonTapHandler);
    void configureContent(std::optional<std::string> title, std::optional<std::string> body);

    // Room around the card; zero by default (the card layout has rounded
    // corners of 10 and content insets of 20 and 16).
    gfx::EdgeInsets marginAdditions() const { return margins_; }
    void setMarginAdditions(const gfx::EdgeInsets& margins);
    gfx::EdgeInsets contentInsets() const { return contentInsets_; }
    void setContentInsets(const gfx::EdgeInsets& insets);

    const std::shared_ptr<ui::View>& backgroundView() const { return card_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return body_; }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImage_; }
    const std::shared_ptr<ui::Label>& iconLabel() const { return iconLabel_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "MessageView"; }

    static constexpr double spacing = 8;

private:
    struct Placement {
        gfx::Rect card;
        gfx::Rect icon;
        gfx::Rect title;
        gfx::Rect body;
        gfx::Rect button;
    };
    // Where the parts go for a view of `width` (card coordinates for the
    // parts); the card's height comes from its content.
    Placement placement(double width) const;
    bool showsIconImage() const;
    bool showsIconText() const;
    bool showsTitle() const;
    bool showsBody() const;
    bool showsButton() const;
    void ensureParts();

    Layout layout_;
    gfx::EdgeInsets margins_;
    gfx::EdgeInsets contentInsets_{16, 20, 16, 20};
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> body_;
    std::shared_ptr<ui::ImageView> iconImage_;
    std::shared_ptr<ui::Label> iconLabel_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<std::function<void(ui::Button&)>> buttonHandler_;
    bool partsAdded_ = false;
};

}  // namespace kits
