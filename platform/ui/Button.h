#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

class ButtonReactive;

enum class ButtonType {
    // Nothing drawn but what is set; titles white unless told otherwise.
    custom,
    // Titles and images in the tint colour, faded while highlighted.
    system,
};

// Which way content runs. Only the forced directions change anything here
// (all text is laid out left to right): forceRightToLeft puts a button's
// image after its title and swaps leading and trailing.
enum class SemanticContentAttribute { unspecified, playback, spatial, forceLeftToRight, forceRightToLeft };

// A control with a title and an image, each settable per state.
//
// Per-state values (title, attributed title, title colour, image,
// background image) are looked up for the exact current state and fall
// back to the normal state's value, as the platform does; a selected and
// highlighted button therefore shows the normal title unless that
// combination was set. An attributed title, where one applies, wins over
// the plain title.
//
// The title is shown by `titleLabel()` and the image by `imageView()`: two
// subviews the button owns and lays out in layoutSubviews, image before the
// title (after it with forceRightToLeft), aligned in the content rect (the
// bounds less `contentEdgeInsets`) by the control's content alignments.
// `titleEdgeInsets` and `imageEdgeInsets` move each part within its place
// without changing the intrinsic size. The background image is stretched
// over the bounds. Callers may style the title label (its font) directly;
// the button follows.
//
// Touches go through the control's tracking: the button is highlighted
// while a finger is down inside it and sends touchUpInside when it lifts
// inside. Main thread only.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::custom);
    explicit Button(const gfx::Rect& frame, ButtonType type = ButtonType::custom);
    ~Button() override;

    static std::shared_ptr<Button> make(ButtonType type = ButtonType::custom) { return std::make_shared<Button>(type); }

    ButtonType buttonType() const { return type_; }

    // ---- per-state content (the getters fall back to normal)
    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> title(ControlState state) const;
    void setAttributedTitle(std::optional<gfx::AttributedString> title, ControlState state);
    std::optional<gfx::AttributedString> attributedTitle(ControlState state) const;
    void setTitleColor(std::optional<gfx::Color> color, ControlState state);
    // The colour set for the state or normal; else the type's default.
    gfx::Color titleColor(ControlState state) const;
    void setImage(std::optional<gfx::Image> image, ControlState state);
    std::optional<gfx::Image> image(ControlState state) const;
    void setBackgroundImage(std::optional<gfx::Image> image, ControlState state);
    std::optional<gfx::Image> backgroundImage(ControlState state) const;

    // ---- what the current state shows
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::optional<gfx::AttributedString> currentAttributedTitle() const { return attributedTitle(state()); }
    gfx::Color currentTitleColor() const { return titleColor(state()); }
    std::optional<gfx::Image> currentImage() const { return image(state()); }
    std::optional<gfx::Image> currentBackgroundImage() const { return backgroundImage(state()); }

    // The views that show the title and the image (made with the button,
    // hidden while they have nothing to show).
    const std::shared_ptr<Label>& titleLabel() const;
    const std::shared_ptr<ImageView>& imageView() const;

    // ---- geometry
    gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const gfx::EdgeInsets& insets);
    gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const gfx::EdgeInsets& insets);
    gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const gfx::EdgeInsets& insets);
    SemanticContentAttribute semanticContentAttribute() const { return semantic_; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute);

    // Where the parts go; subclasses may override. `contentRect` is what
    // contentRectForBounds returned.
    virtual gfx::Rect backgroundRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect contentRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const;
    virtual gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const;

    // Image and title side by side (heights: the taller) plus the content
    // insets; the edge insets of the parts do not count.
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void stateDidChange() override;
    void tintColorDidChange() override;
    void didMoveToSuperview() override;
    std::string description() const override;

    // Reactive wrappers (ui/ButtonRx.h).
    ButtonReactive rx();

private:
    template <class T>
    using PerState = std::map<std::uint32_t, T>;
    template <class T>
    static std::optional<T> lookup(const PerState<T>& values, ControlState state);

    // The two content views join the button once it is owned by a
    // shared_ptr (subviews need a weak reference to their superview).
    void ensureContentViews() const;
    // Puts the current state's title, colours and image into the views.
    void updateContent();
    gfx::Size titleSize() const;
    gfx::Size imageSize() const;
    bool imageTrailing() const;
    ContentHorizontalAlignment effectiveHorizontalAlignment() const;
    // The part's rectangles before its edge insets, for the content rect.
    void placeParts(const gfx::Rect& content, gfx::Rect* title, gfx::Rect* image) const;

    ButtonType type_;
    PerState<std::string> titles_;
    PerState<gfx::AttributedString> attributedTitles_;
    PerState<gfx::Color> titleColors_;
    PerState<gfx::Image> images_;
    PerState<gfx::Image> backgroundImages_;
    gfx::EdgeInsets contentInsets_;
    gfx::EdgeInsets titleInsets_;
    gfx::EdgeInsets imageInsets_;
    SemanticContentAttribute semantic_ = SemanticContentAttribute::unspecified;

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
