/*
 * Shows a title and an image chosen by the control's state, over an optional background image.
 * Setting a title, colour or image, or a change of state, runs updateContent(), which copies the
 * values for the current state into the label and the image view and asks for layout.
 * layoutSubviews() then insets the bounds and places both parts with placeParts(), while draw()
 * paints the background itself. The two parts are made in the constructor but join the view tree
 * later, through ensureContentViews(), once a shared_ptr owns the button.
 */
#include "ui/Button.h"

#include <algorithm>

#include "gfx/Canvas.h"

namespace ui {

namespace {

// How much a highlighted system button fades its title and image.
constexpr double buttonSystemHighlightAlpha = 0.2;

// The whole set of state bits is the key, so a combined state has an entry of its own.
std::uint32_t buttonStateKey(ControlState state) {
    return static_cast<std::uint32_t>(state);
}

// Moves a part by its edge insets as the platform does: the insets shrink
// the part's place, so a centred part moves by half the difference.
gfx::Rect buttonShifted(gfx::Rect r, const gfx::EdgeInsets& e, ContentHorizontalAlignment h,
                        ContentVerticalAlignment v) {
    switch (h) {
        case ContentHorizontalAlignment::left:
            r.origin.x += e.left;
            break;
        case ContentHorizontalAlignment::right:
            r.origin.x -= e.right;
            break;
        default:
            // Centre and fill: a left inset of 10 and a right inset of 4 move the part 3 to the
            // right. Left and right alignment heed only the inset on their own side.
            r.origin.x += (e.left - e.right) / 2;
            break;
    }
    switch (v) {
        case ContentVerticalAlignment::top:
            r.origin.y += e.top;
            break;
        case ContentVerticalAlignment::bottom:
            r.origin.y -= e.bottom;
            break;
        default:
            r.origin.y += (e.top - e.bottom) / 2;
            break;
    }
    return r;
}

// Returns the top edge for a part of the given height. Only fill writes the height back,
// stretching the part to the content. A centred part 20 high in content 44 high starts 12 below
// its top.
double buttonPlaceY(ContentVerticalAlignment v, const gfx::Rect& content, double* height) {
    switch (v) {
        case ContentVerticalAlignment::top:
            return content.origin.y;
        case ContentVerticalAlignment::bottom:
            return content.maxY() - *height;
        case ContentVerticalAlignment::fill:
            *height = content.size.height;
            return content.origin.y;
        case ContentVerticalAlignment::center:
            break;
    }
    return content.origin.y + (content.size.height - *height) / 2;
}

}  // namespace

Button::Button(ButtonType type) : Button(gfx::Rect{}, type) {}

Button::Button(const gfx::Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::byTruncatingMiddle);
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    // No shared_ptr owns the button yet, so this fills in the parts without adding them as
    // subviews.
    updateContent();
}

Button::~Button() = default;

// Tries the exact state, then normal, and never splits a combination: for highlighted with
// selected, a value stored for highlighted alone is passed over in favour of the normal one.
template <class T>
std::optional<T> Button::lookup(const PerState<T>& values, ControlState state) {
    if (auto it = values.find(buttonStateKey(state)); it != values.end()) return it->second;
    if (auto it = values.find(buttonStateKey(ControlState::normal)); it != values.end()) return it->second;
    return std::nullopt;
}

namespace {

// No value erases the entry, so the state falls back to normal again. An empty string is
// different: it stays stored, and as a plain title it hides the label in that state.
template <class Map, class T>
void buttonStore(Map& values, std::optional<T> value, ControlState state) {
    if (value) {
        values[buttonStateKey(state)] = std::move(*value);
    } else {
        values.erase(buttonStateKey(state));
    }
}

}  // namespace

// ---- per-state content

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    buttonStore(titles_, std::move(title), state);
    updateContent();
}

std::optional<std::string> Button::title(ControlState state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<gfx::AttributedString> title, ControlState state) {
    buttonStore(attributedTitles_, std::move(title), state);
    updateContent();
}

std::optional<gfx::AttributedString> Button::attributedTitle(ControlState state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<gfx::Color> color, ControlState state) {
    buttonStore(titleColors_, std::move(color), state);
    updateContent();
}

gfx::Color Button::titleColor(ControlState state) const {
    // The lookup already falls back to normal, so a colour stored for normal also covers the
    // disabled state, and the grey below is used only when neither is stored.
    if (auto c = lookup(titleColors_, state)) return *c;
    if (type_ == ButtonType::custom) return gfx::Color::white();
    if (state & ControlState::disabled) return gfx::Color::systemGray();
    return tintColor();
}

void Button::setImage(std::optional<gfx::Image> image, ControlState state) {
    buttonStore(images_, std::move(image), state);
    updateContent();
}

std::optional<gfx::Image> Button::image(ControlState state) const {
    return lookup(images_, state);
}

void Button::setBackgroundImage(std::optional<gfx::Image> image, ControlState state) {
    buttonStore(backgroundImages_, std::move(image), state);
    // The background is painted by draw() and counts in neither the size nor the layout, so a
    // redraw is enough.
    setNeedsDisplay();
}

std::optional<gfx::Image> Button::backgroundImage(ControlState state) const {
    return lookup(backgroundImages_, state);
}

// ---- content views

void Button::ensureContentViews() const {
    // Adding subviews changes the hierarchy, not what a reader of the button
    // sees; it is deferred only because it cannot run in the constructor.
    auto* self = const_cast<Button*>(this);
    if (titleLabel_->superview().get() == this && imageView_->superview().get() == this) return;
    // True in the constructor and for a button no shared_ptr owns. The parts then stay outside the
    // tree, and a later call tries again.
    if (weak_from_this().expired()) return;
    // The image goes in first because the title is placed relative to it; the title ends up on top
    // where the two overlap.
    if (imageView_->superview().get() != this) self->insertSubview(imageView_, 0);
    if (titleLabel_->superview().get() != this) self->insertSubviewAbove(titleLabel_, imageView_);
    // A weak link, since the button holds the label and a strong one back would keep both alive.
    titleLabel_->sizeDependent_ = weak_from_this();
}

const std::shared_ptr<Label>& Button::titleLabel() const {
    ensureContentViews();
    return titleLabel_;
}

const std::shared_ptr<ImageView>& Button::imageView() const {
    ensureContentViews();
    return imageView_;
}

void Button::updateContent() {
    ensureContentViews();
    // Measured from the parts before they change and compared at the end, so a change of colour or
    // alpha alone does not invalidate the intrinsic size.
    const gfx::Size before = intrinsicContentSize();
    const ControlState s = state();
    titleLabel_->setTextColor(titleColor(s));
    // An attributed title wins over a plain one. As its lookup falls back too, an attributed title
    // for normal hides a plain title stored for highlighted.
    if (auto attributed = attributedTitle(s)) {
        titleLabel_->setAttributedText(std::move(attributed));
    } else {
        titleLabel_->setText(title(s));
    }
    titleLabel_->setHidden(!titleLabel_->text() || titleLabel_->text()->empty());

    std::optional<gfx::Image> shown = image(s);
    // Only an image with automatic rendering becomes a template and takes the tint; a mode set
    // explicitly on the image is kept.
    if (shown && type_ == ButtonType::system && shown->renderingMode() == gfx::Image::RenderingMode::automatic) {
        shown = shown->withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate);
    }
    imageView_->setHidden(!shown);
    imageView_->setImage(std::move(shown));

    // A custom button does not fade, so its highlight shows only through values stored for that
    // state.
    const double alpha = type_ == ButtonType::system && isHighlighted() ? buttonSystemHighlightAlpha : 1.0;
    titleLabel_->setAlpha(alpha);
    imageView_->setAlpha(alpha);

    if (intrinsicContentSize() != before) invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::stateDidChange() {
    updateContent();
}

void Button::tintColorDidChange() {
    // A custom button's title colour is a stored one or white, never the tint, so it needs no
    // update.
    if (type_ == ButtonType::system) titleLabel_->setTextColor(currentTitleColor());
}

void Button::didMoveToSuperview() {
    Control::didMoveToSuperview();
    // Adds the parts that the constructor had to leave out.
    ensureContentViews();
}

// ---- geometry

void Button::setContentEdgeInsets(const gfx::EdgeInsets& insets) {
    contentInsets_ = insets;
    // Content insets are part of the intrinsic size. Title and image insets are not, so their
    // setters ask only for layout.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const gfx::EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const gfx::EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setSemanticContentAttribute(SemanticContentAttribute attribute) {
    semantic_ = attribute;
    setNeedsLayout();
}

bool Button::imageTrailing() const {
    return semantic_ == SemanticContentAttribute::forceRightToLeft;
}

// Turns leading and trailing into left or right, swapped when the image trails. Callers rely on
// this: buttonShifted() would treat a leftover leading as centred.
ContentHorizontalAlignment Button::effectiveHorizontalAlignment() const {
    const bool rtl = imageTrailing();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::leading:
            return rtl ? ContentHorizontalAlignment::right : ContentHorizontalAlignment::left;
        case ContentHorizontalAlignment::trailing:
            return rtl ? ContentHorizontalAlignment::left : ContentHorizontalAlignment::right;
        default:
            return contentHorizontalAlignment();
    }
}

gfx::Size Button::titleSize() const {
    if (!titleLabel_->text() || titleLabel_->text()->empty()) return {0, 0};
    return titleLabel_->intrinsicContentSize();
}

gfx::Size Button::imageSize() const {
    const auto& image = imageView_->image();
    return image ? image->size() : gfx::Size{0, 0};
}

gfx::Rect Button::backgroundRectForBounds(const gfx::Rect& bounds) const {
    return bounds;
}

gfx::Rect Button::contentRectForBounds(const gfx::Rect& bounds) const {
    return bounds.inset(contentInsets_);
}

// Places the image and title side by side in the content, before their own insets shift them.
// Either output may be null when the caller wants just the other part. The image keeps its width,
// and the title gets at most what is left.
void Button::placeParts(const gfx::Rect& content, gfx::Rect* titleRect, gfx::Rect* imageRect) const {
    const ContentHorizontalAlignment h = effectiveHorizontalAlignment();
    const ContentVerticalAlignment v = contentVerticalAlignment();
    gfx::Size is = imageSize();
    gfx::Size ts = titleSize();
    // The title gives way to the image when both do not fit.
    const double titleRoom = std::max(0.0, content.size.width - is.width - titleInsets_.horizontal());
    // Fill gives the title all the room: with content 100 wide, an image 20 wide and no title
    // insets, it is 80 wide even if its text needs 50.
    if (h == ContentHorizontalAlignment::fill) {
        ts.width = titleRoom;
    } else {
        ts.width = std::min(ts.width, titleRoom);
    }
    const double total = ts.width + is.width;
    // For a centred 50 wide title and 20 wide image in content 100 wide, the pair starts at 15:
    // image at 15 and title at 35, or title at 15 and image at 65 when the image trails.
    double x = content.origin.x;
    if (h == ContentHorizontalAlignment::center) x += (content.size.width - total) / 2;
    if (h == ContentHorizontalAlignment::right) x = content.maxX() - total;
    const bool trailing = imageTrailing();
    const double imageX = trailing ? x + ts.width : x;
    const double titleX = trailing ? x : x + is.width;
    // Each part has its own height variable because fill overwrites it.
    double ih = is.height;
    double th = ts.height;
    const double imageY = buttonPlaceY(v, content, &ih);
    const double titleY = buttonPlaceY(v, content, &th);
    if (titleRect) *titleRect = gfx::Rect{titleX, titleY, ts.width, th};
    if (imageRect) *imageRect = gfx::Rect{imageX, imageY, is.width, ih};
}

gfx::Rect Button::titleRectForContentRect(const gfx::Rect& contentRect) const {
    gfx::Rect title;
    placeParts(contentRect, &title, nullptr);
    // The shift comes after both parts are placed, so a title inset can move the image only by
    // narrowing the title.
    return buttonShifted(title, titleInsets_, effectiveHorizontalAlignment(), contentVerticalAlignment());
}

gfx::Rect Button::imageRectForContentRect(const gfx::Rect& contentRect) const {
    gfx::Rect image;
    placeParts(contentRect, nullptr, &image);
    return buttonShifted(image, imageInsets_, effectiveHorizontalAlignment(), contentVerticalAlignment());
}

// Widths add up and the taller part sets the height. A 50 by 18 title beside a 20 by 20 image,
// with content insets of 8 on each side, gives 86 by 36.
gfx::Size Button::intrinsicContentSize() const {
    gfx::Size ts = titleSize();
    gfx::Size is = imageSize();
    return {ts.width + is.width + contentInsets_.horizontal(),
            std::max(ts.height, is.height) + contentInsets_.vertical()};
}

// Ignores the offered size, so the answer may exceed it; a title too wide is narrowed only at
// layout.
gfx::Size Button::sizeThatFits(gfx::Size) const {
    return intrinsicContentSize();
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    ensureContentViews();
    const gfx::Rect content = contentRectForBounds(bounds());
    titleLabel_->setFrame(titleRectForContentRect(content));
    imageView_->setFrame(imageRectForContentRect(content));
}

void Button::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    auto background = currentBackgroundImage();
    if (!background || background->isEmpty()) return;
    // The background covers the full bounds, as the content insets apply only to the title and
    // image.
    gfx::Rect r = backgroundRectForBounds(bounds());
    if (background->isTemplate()) {
        // A template image is tinted here because it is drawn straight to the canvas, not through
        // the image view.
        canvas.drawImage(background->tinted(tintColor(), traitCollection().colorStyle()), r);
    } else {
        canvas.drawImage(*background, r);
    }
}

std::string Button::description() const {
    std::string base = Control::description();
    auto t = currentTitle();
    if (!t) return base;
    // Cuts the closing bracket off the base text, which must not be empty, so that the title lands
    // inside it: <Button> with the title OK becomes <Button; title = 'OK'>.
    base.pop_back();
    return base + "; title = '" + *t + "'>";
}

}  // namespace ui
