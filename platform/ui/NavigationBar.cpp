/*
 * Shows the top of a stack of navigation items as a bar with a back button, left and right item
 * views, a title and a background. Each change to the stack or to an item on show leads to
 * rebuild, which discards the item views and makes new ones; layoutSubviews then places them. The
 * background, shadow and title label are made once by ensureParts and restyled in place. Each look
 * property resolves from the bar's own value, then from applied_, a copy of the shared appearance,
 * then from a built-in default where there is one. Observers and button actions hold the bar
 * weakly, so they do not keep it alive.
 */
#include "ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The platform's chevron, drawn once: a template image, so it takes the
// bar's tint.
const gfx::Image& navBarDefaultBackIndicator() {
    static const gfx::Image image = [] {
        gfx::Canvas canvas(gfx::Size{13, 21}, 3);
        gfx::Path chevron;
        // The 3-point round stroke reaches 1.5 points past these corners, so the drawing spans x 1
        // to 12.5 and y 0.5 to 20.5, inside the 13 by 21 canvas.
        chevron.moveTo({11, 2});
        chevron.lineTo({2.5, 10.5});
        chevron.lineTo({11, 19});
        gfx::StrokeStyle stroke;
        stroke.width = 3;
        stroke.cap = gfx::LineCap::round;
        stroke.join = gfx::LineJoin::round;
        canvas.strokePath(chevron, gfx::Color::black(), stroke);
        return canvas.makeImage().withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate);
    }();
    return image;
}

// The bar's background and shadow line take no touches.
std::shared_ptr<View> navBarPlainPart(const char* id) {
    auto v = View::make();
    v->setUserInteractionEnabled(false);
    v->setAccessibilityIdentifier(id);
    return v;
}

// The size an item or title view gets in the bar. A negative intrinsic dimension means there is
// none, and the view's current frame supplies it instead: intrinsic (-1, 30) with a frame of 80 by
// 20 gives 80 by 30. The height is capped at the bar's, the width is not.
gfx::Size navBarItemSize(View& view) {
    gfx::Size intrinsic = view.intrinsicContentSize();
    gfx::Size frame = view.frame().size;
    double w = intrinsic.width >= 0 ? intrinsic.width : frame.width;
    double h = intrinsic.height >= 0 ? intrinsic.height : frame.height;
    // Only when both dimensions are missing is the view asked to measure itself; a view with just
    // one of them keeps that result.
    if (w <= 0 && h <= 0) {
        gfx::Size fit = view.sizeThatFits({0, 0});
        w = fit.width;
        h = fit.height;
    }
    return {std::max(0.0, w), std::max(0.0, std::min(h, NavigationBar::barHeight))};
}

}  // namespace

NavigationBar::Appearance& NavigationBar::appearance() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit. Bars copy it when constructed and when they enter a window, so an edit here does not
    // reach a bar already on screen until it moves to a window again.
    static auto* shared = new Appearance();
    return *shared;
}

NavigationBar::NavigationBar() : NavigationBar(gfx::Rect{0, 0, 390, barHeight}) {}

NavigationBar::NavigationBar(const gfx::Rect& frame) : View(frame) {
    applied_ = appearance();
    if (applied_.tintColor) setTintColor(applied_.tintColor);
}

// The items are shared and can outlive the bar, so its observers are taken off them here.
NavigationBar::~NavigationBar() {
    unobserveItems();
    clearItemViews();
}

// ---- items

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // With nulls dropped, topItem and backItem return null only when the stack is too short.
    std::erase(items, nullptr);
    // Must come before items_ is replaced: unobserveItems finds the observed items through topItem
    // and backItem, which read items_.
    unobserveItems();
    items_ = std::move(items);
    observeItems();
    rebuild();
}

void NavigationBar::pushItem(std::shared_ptr<NavigationItem> item) {
    if (!item) return;
    // Works on a copy, as setItems needs the old stack still in items_ to detach the observers.
    auto items = items_;
    items.push_back(std::move(item));
    setItems(std::move(items));
}

std::shared_ptr<NavigationItem> NavigationBar::popItem() {
    if (items_.empty()) return nullptr;
    auto items = items_;
    auto top = items.back();
    items.pop_back();
    setItems(std::move(items));
    return top;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::observeItems() {
    // Only the two items on show matter.
    std::weak_ptr<View> weak = weak_from_this();
    auto onChange = [weak](NavigationItem&) {
        if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) self->rebuild();
    };
    // Ids are stored top item first, then back item; unobserveItems walks the same order to pair
    // each id with its item. With a single item there is one id.
    for (const auto& item : {topItem(), backItem()}) {
        if (item) itemObservers_.push_back(item->addChangeObserver(onChange));
    }
}

void NavigationBar::unobserveItems() {
    std::size_t i = 0;
    for (const auto& item : {topItem(), backItem()}) {
        if (item && i < itemObservers_.size()) item->removeChangeObserver(itemObservers_[i++]);
    }
    itemObservers_.clear();
}

// ---- look

std::optional<gfx::Color> NavigationBar::barTintColor() const {
    return barTint_ ? barTint_ : applied_.barTintColor;
}

// An empty optional drops the bar's own colour and lets the appearance's show again; the other
// optional look setters work the same way.
void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTint_ = std::move(color);
    updateBackground();
}

std::optional<gfx::Image> NavigationBar::backgroundImage() const {
    return backgroundImage_ ? backgroundImage_ : applied_.backgroundImage;
}

void NavigationBar::setBackgroundImage(std::optional<gfx::Image> image) {
    backgroundImage_ = std::move(image);
    updateBackground();
}

std::optional<gfx::Image> NavigationBar::shadowImage() const {
    return shadowImage_ ? shadowImage_ : applied_.shadowImage;
}

void NavigationBar::setShadowImage(std::optional<gfx::Image> image) {
    shadowImage_ = std::move(image);
    updateBackground();
}

bool NavigationBar::isTranslucent() const {
    // Kept as an optional so that an explicit false differs from never set, which falls back to
    // the appearance and then to true.
    if (translucent_) return *translucent_;
    return applied_.translucent.value_or(true);
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    updateBackground();
}

TitleTextAttributes NavigationBar::titleTextAttributes() const {
    if (titleAttributes_) return *titleAttributes_;
    return applied_.titleTextAttributes.value_or(TitleTextAttributes{});
}

void NavigationBar::setTitleTextAttributes(std::optional<TitleTextAttributes> attributes) {
    titleAttributes_ = std::move(attributes);
    updateTitleStyle();
}

std::optional<gfx::Image> NavigationBar::backIndicatorImage() const {
    return backIndicator_ ? backIndicator_ : applied_.backIndicatorImage;
}

void NavigationBar::setBackIndicatorImage(std::optional<gfx::Image> image) {
    backIndicator_ = std::move(image);
    rebuild();
}

std::optional<gfx::Image> NavigationBar::backIndicatorTransitionMaskImage() const {
    return backIndicatorMask_ ? backIndicatorMask_ : applied_.backIndicatorTransitionMaskImage;
}

void NavigationBar::setBackIndicatorTransitionMaskImage(std::optional<gfx::Image> image) {
    backIndicatorMask_ = std::move(image);
}

void NavigationBar::setBackgroundExtension(double points) {
    // Negative, zero and non-finite values all become 0, and an unchanged value asks for no
    // layout.
    double p = std::isfinite(points) && points > 0 ? points : 0.0;
    if (p == backgroundExtension_) return;
    backgroundExtension_ = p;
    setNeedsLayout();
}

void NavigationBar::willMoveToWindow(Window* window) {
    View::willMoveToWindow(window);
    // Leaving a window keeps the current look and views. Entering one takes a fresh copy of the
    // appearance, which can alter the style and the back indicator, so everything is redone.
    if (!window) return;
    applied_ = appearance();
    updateBackground();
    updateTitleStyle();
    rebuild();
}

void NavigationBar::tintColorDidChange() {
    View::tintColorDidChange();
}

gfx::Size NavigationBar::sizeThatFits(gfx::Size size) const {
    return {size.width, barHeight};
}

// ---- parts

bool NavigationBar::ensureParts() {
    if (built_) return true;
    // True during construction, when no shared_ptr owns the bar yet. The parts then wait for a
    // later rebuild or layout.
    if (weak_from_this().expired()) return false;
    built_ = true;
    background_ = navBarPlainPart("NavigationBarBackground");
    shadow_ = navBarPlainPart("NavigationBarShadow");
    addSubview(background_);
    addSubview(shadow_);
    // Not added as a subview here: rebuild adds it only when the top item has no title view of its
    // own.
    titleLabel_ = Label::make();
    titleLabel_->setTextAlignment(gfx::TextAlignment::center);
    titleLabel_->setAccessibilityIdentifier("NavigationBarTitle");
    // Catches up with look values set earlier, since both update methods return at once while the
    // parts are missing.
    updateBackground();
    updateTitleStyle();
    return true;
}

// A background image wins over the bar tint, and the tint over the system background. Translucency
// only affects that last case, where it gives an alpha of 0.94.
void NavigationBar::updateBackground() {
    if (!background_) return;
    gfx::Color fill;
    auto image = backgroundImage();
    if (image) {
        fill = gfx::Color::clear();
        background_->layer()->setContents(*image);
        background_->layer()->setContentsGravity(ContentsGravity::resize);
    } else {
        // Clears an image set earlier, which would otherwise still cover the fill.
        background_->layer()->setContents(gfx::Image());
        if (auto tint = barTintColor()) {
            fill = *tint;
        } else {
            fill = isTranslucent() ? gfx::Color::systemBackground().withAlphaComponent(0.94)
                                   : gfx::Color::systemBackground();
        }
    }
    background_->setBackgroundColor(fill);
    auto shadow = shadowImage();
    if (shadow) {
        shadow_->setBackgroundColor(gfx::Color::clear());
        shadow_->layer()->setContents(*shadow);
        // An empty shadow image hides the line, whereas no image at all gives the default grey one
        // below.
        shadow_->setHidden(shadow->isEmpty());
    } else {
        shadow_->layer()->setContents(gfx::Image());
        shadow_->setBackgroundColor(gfx::Color::fromWhite(0, 0.3));
        shadow_->setHidden(false);
    }
}

void NavigationBar::updateTitleStyle() {
    if (!titleLabel_) return;
    TitleTextAttributes attributes = titleTextAttributes();
    titleLabel_->setFont(attributes.font.value_or(gfx::Font::systemFont(17, gfx::Font::Weight::semibold)));
    titleLabel_->setTextColor(attributes.foregroundColor.value_or(gfx::Color::label()));
    // A new font can change the title's width, and its frame is only computed in layoutSubviews.
    setNeedsLayout();
}

std::string NavigationBar::backButtonTitle() const {
    auto back = backItem();
    if (!back) return {};
    // A title set on the back item's own bar button wins even when it is empty, which leaves a
    // back button with only the indicator. Otherwise the back item's title is used, then the fixed
    // word.
    if (auto item = back->backBarButtonItem(); item && item->title()) return *item->title();
    if (!back->title().empty()) return back->title();
    return "Back";
}

std::shared_ptr<View> NavigationBar::titleView() const {
    return shownTitleView_;
}

// Finds only items now on show; for one with a custom view the result is that same view. Views
// made by the bar are replaced at each rebuild, so don't keep the result for long.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) const {
    for (const auto* side : {&left_, &right_}) {
        for (const auto& b : *side) {
            if (b.item == item) return b.view;
        }
    }
    return nullptr;
}

std::shared_ptr<View> NavigationBar::makeItemView(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is used as it is: the title, image, style, tint and enabled state of the item
    // are not applied to it.
    if (item->customView()) return item->customView();
    auto button = Button::make(ButtonType::system);
    if (item->title()) button->setTitle(*item->title(), ControlState::normal);
    if (!item->image().isEmpty()) button->setImage(item->image(), ControlState::normal);
    button->titleLabel()->setFont(item->style() == BarButtonItemStyle::done
                                      ? gfx::Font::systemFont(17, gfx::Font::Weight::semibold)
                                      : gfx::Font::systemFont(17));
    if (item->tintColor()) button->setTintColor(item->tintColor());
    button->setEnabled(item->isEnabled());
    button->setAccessibilityIdentifier(item->accessibilityIdentifier());
    // The button must not keep its item alive; if the item is gone, a tap does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem] {
            if (auto i = weakItem.lock()) i->sendAction();
        },
        ControlEvent::touchUpInside);
    return button;
}

// Undoes what rebuild added, leaving the background and shadow in place. Observers go together
// with the views, so repeated rebuilds don't pile them up.
void NavigationBar::clearItemViews() {
    for (auto* side : {&left_, &right_}) {
        for (auto& b : *side) {
            b.item->removeChangeObserver(b.observer);
            // A custom view may have been put into another parent since, and must not be pulled
            // out of it.
            if (b.view->superview().get() == this) b.view->removeFromSuperview();
        }
        side->clear();
    }
    if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    if (shownTitleView_) {
        shownTitleView_->removeFromSuperview();
        shownTitleView_.reset();
    }
}

// Remakes all item views from the current top item. Nothing is patched in place, so any change to
// an item, such as its title or enabled state, shows up through a new button.
void NavigationBar::rebuild() {
    if (!ensureParts()) return;
    clearItemViews();
    auto top = topItem();
    // An empty stack leaves just the background and shadow.
    if (!top) {
        setNeedsLayout();
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    auto onItemChange = [weak](BarButtonItem&) {
        if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock())) self->rebuild();
    };

    // Left items take the back button's place unless the top item says they supplement it. With
    // two items on the stack and one left button on the top item, the back button appears only if
    // leftItemsSupplementBackButton is true.
    bool showsBack = backItem() && !top->hidesBackButton() &&
                     (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showsBack) {
        backButton_ = Button::make(ButtonType::system);
        backButton_->setAccessibilityIdentifier("BackButton");
        backButton_->setImage(backIndicatorImage().value_or(navBarDefaultBackIndicator()), ControlState::normal);
        std::string title = backButtonTitle();
        if (!title.empty()) {
            backButton_->setTitle(title, ControlState::normal);
            backButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
            // Moves the title 6 points right, away from the indicator, without changing its width;
            // layoutSubviews adds the same 6 points to the button's frame. Change both together.
            backButton_->setTitleEdgeInsets({0, 6, 0, -6});
        }
        backButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        backButton_->addAction(
            [weak] {
                auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
                if (!self) return;
                // A tap only informs the delegate. The bar does not pop its own item here.
                if (auto d = self->delegate()) d->navigationBarDidTapBackButton(*self);
            },
            ControlEvent::touchUpInside);
        addSubview(backButton_);
    }
    for (const auto& item : top->leftBarButtonItems()) {
        auto view = makeItemView(item);
        // The observer id is kept beside its item so that clearItemViews can remove exactly that
        // observer.
        left_.push_back({item, view, item->addChangeObserver(onItemChange)});
        addSubview(view);
    }
    for (const auto& item : top->rightBarButtonItems()) {
        auto view = makeItemView(item);
        right_.push_back({item, view, item->addChangeObserver(onItemChange)});
        addSubview(view);
    }
    if (top->titleView()) {
        shownTitleView_ = top->titleView();
    } else {
        // The shared label gets its text here, at each rebuild, so a changed title needs no new
        // label.
        titleLabel_->setText(top->title());
        shownTitleView_ = titleLabel_;
    }
    addSubview(shownTitleView_);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    if (!ensureParts()) return;
    const gfx::Rect b = bounds();
    const double w = b.size.width;
    const double h = b.size.height;
    // Grows upward only: an extension of 47 on a bar 44 high gives y -47 and height 91, so the
    // bottom edge stays at the bar's.
    background_->setFrame({0, -backgroundExtension_, w, h + backgroundExtension_});
    // Keeps the background behind the item views, whatever the order of the subviews has become.
    sendSubviewToBack(background_);
    double scale = traitCollection().displayScale() > 0 ? traitCollection().displayScale() : 1.0;
    // One device pixel high, just below the bar's bounds: a third of a point at scale 3. The scale
    // falls back to 1 above so that this never divides by zero.
    shadow_->setFrame({0, h, w, 1 / scale});

    // x is the next free left position. It moves right past the back button and the left items,
    // and ends one margin beyond the last, where the title may start.
    double x = margin;
    if (backButton_) {
        gfx::Size s = backButton_->intrinsicContentSize();
        double bw = s.width + (backButton_->currentTitle() ? 6 : 0);
        backButton_->setFrame({x, 0, bw, h});
        x += bw + margin;
    }
    for (auto& b2 : left_) {
        gfx::Size s = navBarItemSize(*b2.view);
        b2.view->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + margin;
    }
    double rx = w - margin;
    // Placed from the right edge inward, so the first right item ends up rightmost. Afterwards rx
    // is the rightmost position the title may reach.
    for (auto& b2 : right_) {
        gfx::Size s = navBarItemSize(*b2.view);
        rx -= s.width;
        b2.view->setFrame({rx, (h - s.height) / 2, s.width, s.height});
        rx -= margin;
    }
    if (shownTitleView_) {
        gfx::Size s = navBarItemSize(*shownTitleView_);
        // Zero when the two sides meet or overlap, which gives the title no width rather than a
        // negative one.
        double room = std::max(0.0, rx - x);
        double tw = std::min(s.width, room);
        // Centres the title in the whole bar, then shifts it only as far as the items force it.
        // With w 390, x 100, rx 374 and a title 200 wide, the centred position 95 becomes 100. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        double tx = std::clamp((w - tw) / 2, x, std::max(x, rx - tw));
        shownTitleView_->setFrame({tx, (h - s.height) / 2, tw, s.height});
    }
}

}  // namespace ui
