#include "kits/KeyboardManager.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/LayoutPassObservers.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace kits {

namespace {

double keyboardManagerDuration(const foundation::Notification& notification) {
    auto found = notification.userInfo.find(ui::Keyboard::animationDurationUserInfoKey);
    if (found != notification.userInfo.end()) {
        if (auto seconds = found->second.numberValue(); seconds && std::isfinite(*seconds) && *seconds >= 0) {
            return *seconds;
        }
    }
    return ui::Keyboard::animationDuration;
}

void keyboardManagerAnimate(double duration, const std::function<void()>& changes) {
    if (duration > 0) {
        ui::View::animate(duration, 0, ui::AnimationOptions::beginFromCurrentState, changes);
    } else {
        ui::View::performWithoutAnimation(changes);
    }
}

// The offset nearest to `offset` that the scroll view rests at.
gfx::Point clampedOffset(const ui::ScrollView& scroll, gfx::Point offset) {
    const gfx::Point least = scroll.minimumContentOffset();
    const gfx::Point most = scroll.maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

// Rounding of layout and pixel edges.
constexpr double keyboardManagerTolerance = 0.75;
// How often a form still moving after a drag is looked at again: about
// every three frames.
constexpr double keyboardManagerPollInterval = 0.05;

// The lowest bottom of what `view` shows beyond its own frame, in the
// scroll view's content, where the view's own coordinates start at `top`:
// a labelled field's wrapper may be shorter than its label and field,
// which still show below it unless it clips them. Frames are added up
// rather than converted one by one: this runs at every layout pass of a
// form being dragged while typing.
double keyboardManagerShownBottom(const ui::View& view, double top) {
    double end = 0;
    if (view.clipsToBounds()) return end;
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden()) continue;
        const gfx::Rect frame = sub->frame();
        if (frame.height() > 0 && frame.width() > 0) end = std::max(end, top + frame.maxY());
        if (!sub->subviews().empty()) {
            end = std::max(end, keyboardManagerShownBottom(*sub, top + frame.minY() - sub->bounds().minY()));
        }
    }
    return end;
}

// Where the content ends, in its own coordinates: the bottom of what the
// scroll view holds and shows, which a screen may pad with room of its own
// below. A list makes views only for the rows in sight: its content size
// is its end.
double keyboardManagerContentEnd(const ui::ScrollView& scroll) {
    const double claimed = scroll.contentSize().height;
    if (dynamic_cast<const ui::TableView*>(&scroll) || dynamic_cast<const ui::CollectionView*>(&scroll)) return claimed;
    double end = 0;
    bool any = false;
    for (const auto& view : scroll.subviews()) {
        if (view->isHidden()) continue;
        end = std::max(end, view->frame().maxY());
        if (!view->subviews().empty()) {
            end = std::max(end, keyboardManagerShownBottom(*view, view->frame().minY() - view->bounds().minY()));
        }
        any = true;
    }
    return any ? std::min(end, claimed) : claimed;
}

bool keyboardManagerOverlap(const gfx::Rect& a, const gfx::Rect& b) {
    const gfx::Rect both = a.intersection(b);
    return !both.isNull() && both.width() > keyboardManagerTolerance && both.height() > keyboardManagerTolerance;
}

// Shows something, or takes touches, where it is.
bool keyboardManagerPaints(const ui::View& view) {
    if (dynamic_cast<const ui::Control*>(&view) && view.isUserInteractionEnabled()) return true;
    if (view.backgroundColor().rgba(view.traitCollection().colorStyle()).alpha >= 0.5) return true;
    if (auto image = dynamic_cast<const ui::ImageView*>(&view); image && image->image()) return true;
    return !view.layer()->contents().isEmpty();
}

// Over the whole of a scroll view, a view that shows anything at all (a
// dim view's faint tint) or answers touches (a dim view that closes its
// sheet) is a screen in front of it.
bool keyboardManagerStartsAScreen(const ui::View& view) {
    return keyboardManagerPaints(view) ||
           view.backgroundColor().rgba(view.traitCollection().colorStyle()).alpha > 0.01 ||
           !view.gestureRecognizers().empty();
}

// What would hide a field of `scroll` where it stands: the views painted
// in front of the scroll view in its window that show something or take
// touches, up to the first that covers the whole of what the scroll view
// shows (a dim view, a screen in front: a screen of its own), and the edges
// of what it shows. Window coordinates.
class KeyboardManagerCovers {
public:
    explicit KeyboardManagerCovers(const ui::ScrollView& scroll)
        : scroll_(scroll), shown_(scroll.convertTo(scroll.bounds(), nullptr)) {
        if (auto window = scroll.window()) collect(*window);
    }

    const gfx::Rect& shown() const { return shown_; }
    const std::vector<gfx::Rect>& covers() const { return covers_; }

    bool hides(const gfx::Rect& field) const {
        if (!shown_.insetBy(-keyboardManagerTolerance, -keyboardManagerTolerance).contains(field)) return true;
        return std::any_of(covers_.begin(), covers_.end(),
                           [&](const gfx::Rect& cover) { return keyboardManagerOverlap(cover, field); });
    }

private:
    void collect(const ui::View& view) {
        if (done_) return;
        if (&view == &scroll_) {
            after_ = true;  // its content moves with it
            return;
        }
        if (view.isHidden() || view.alpha() < 0.01) return;
        if (after_) {
            const gfx::Rect area = view.convertTo(view.bounds(), nullptr);
            if (keyboardManagerStartsAScreen(view) &&
                area.insetBy(-keyboardManagerTolerance, -keyboardManagerTolerance).contains(shown_)) {
                done_ = true;
                return;
            }
            if (keyboardManagerPaints(view) && keyboardManagerOverlap(area, shown_)) covers_.push_back(area);
        }
        for (const auto& subview : view.subviews()) collect(*subview);
    }

    const ui::ScrollView& scroll_;
    gfx::Rect shown_;
    bool after_ = false;
    bool done_ = false;
    std::vector<gfx::Rect> covers_;
};

}  // namespace

KeyboardManager& KeyboardManager::shared() {
    static auto* manager = new KeyboardManager;  // lives as long as the process
    return *manager;
}

KeyboardManager::KeyboardManager() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    keyboardObserver_ = center.addObserver(
        ui::Keyboard::willChangeFrameNotification, [](const foundation::Notification& notification) {
            KeyboardManager::shared().update(keyboardManagerDuration(notification));
        });
    // Told before the windows turn. Laid out lifted, a screen took the lift
    // into its safe area (its bar lower by as much) and kept it once the
    // lift changed: the bank grid turned sideways and back came back with
    // its search field under the keyboard.
    orientationObserver_ = center.addObserver(
        ui::Application::deviceOrientationDidChangeNotification,
        [interface = ui::Device::current().profile().orientation](const foundation::Notification&) mutable {
            const auto now = ui::Device::current().profile().orientation;
            if (now == interface) return;  // held flat: the interface stays
            interface = now;
            KeyboardManager::shared().interfaceWillTurn();
        });
    // A character typed into a field the person moved out of sight brings
    // it back, as the platform's text input does.
    auto typed = [](const foundation::Notification& notification) {
        KeyboardManager& manager = KeyboardManager::shared();
        if (!manager.enable() || !notification.object) return;
        auto responder = ui::Keyboard::shared().inputResponder();
        const void* field = nullptr;
        if (auto text = std::dynamic_pointer_cast<const ui::TextField>(responder)) field = text.get();
        if (auto text = std::dynamic_pointer_cast<const ui::TextView>(responder)) field = text.get();
        if (field && field == notification.object.get()) {
            manager.update(ui::Keyboard::animationDuration, Placement::keepInSight);
        }
    };
    textFieldObserver_ = center.addObserver(ui::TextField::textDidChangeNotification, typed);
    textViewObserver_ = center.addObserver(ui::TextView::textDidChangeNotification, typed);
    // The layout under the field changed (a text of another length, a row
    // shown or hidden): the field is looked at on the next turn, once the
    // screen has done laying itself out.
    ui::addLayoutPassObserver([](ui::Window&) {
        KeyboardManager& manager = KeyboardManager::shared();
        if (manager.enable() && manager.adjustment_ && manager.adjustment_->isScroll) manager.keepInSightSoon();
    });
    // Moving between fields keeps the keyboard up and says nothing, so the
    // responder changes are followed too. They are taken up on the next turn,
    // once the keyboard has heard of the change as well. Switched off, the
    // manager has nothing to adjust and posts nothing.
    ui::Window::addFirstResponderObserver([](ui::Window&, const std::shared_ptr<ui::Responder>&,
                                             const std::shared_ptr<ui::Responder>&) {
        if (!KeyboardManager::shared().enable()) return;
        dispatch::MainQueue::shared().async([] { KeyboardManager::shared().update(ui::Keyboard::animationDuration); });
    });
}

void KeyboardManager::setEnable(bool enable) {
    enabled_.store(enable);
    if (dispatch::MainQueue::shared().isMainThread()) {
        update(ui::Keyboard::animationDuration);
    } else {
        dispatch::MainQueue::shared().async([] { KeyboardManager::shared().update(ui::Keyboard::animationDuration); });
    }
}

double KeyboardManager::shift() const {
    if (!adjustment_ || adjustment_->view.expired()) return 0;
    return adjustment_->shift;
}

std::shared_ptr<ui::View> KeyboardManager::adjustedView() const {
    return adjustment_ ? adjustment_->view.lock() : nullptr;
}

void KeyboardManager::reset() {
    enabled_.store(false);
    restore(0, RestoreOffset::original);
    companions_.clear();
}

void KeyboardManager::keepAboveKeyboard(const std::shared_ptr<ui::View>& responder,
                                        std::vector<std::weak_ptr<ui::View>> companions) {
    // Entries whose responder is gone go with this call.
    std::erase_if(companions_, [&](const auto& entry) {
        auto held = entry.first.lock();
        return !held || held == responder;
    });
    if (responder) companions_.emplace_back(responder, std::move(companions));
}

void KeyboardManager::update(double duration) {
    update(duration, Placement::place);
}

void KeyboardManager::update(double duration, Placement placement) {
    ui::Keyboard& keyboard = ui::Keyboard::shared();
    auto view = std::dynamic_pointer_cast<ui::View>(keyboard.inputResponder());
    std::shared_ptr<ui::Window> window = view ? view->window() : nullptr;
    if (placement == Placement::keepInSight) {
        // Only a scroll view already adjusted for this field, and not under
        // a finger: the drag's end looks again.
        if (!enabled_.load() || !keyboard.isVisible() || !window || !adjustment_ || !adjustment_->isScroll) return;
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(adjustment_->view.lock());
        if (!scroll || !view->isDescendant(*scroll) || scroll->isDragging()) return;
    }
    if (!enabled_.load()) {
        restore(duration, RestoreOffset::original);
        return;
    }
    if (!keyboard.isVisible() || !window) {
        restore(duration);
        return;
    }

    // The nearest scroll view around the responder, else the window's
    // subview that holds it.
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<ui::View> root = view;
    for (auto up = view->superview(); up && up.get() != window.get(); up = up->superview()) {
        if (!scroll) scroll = std::dynamic_pointer_cast<ui::ScrollView>(up);
        root = up;
    }
    std::shared_ptr<ui::View> container = scroll ? std::static_pointer_cast<ui::View>(scroll) : root;
    if (placement == Placement::keepInSight && adjustment_->view.lock() != container) return;
    if (adjustment_ && adjustment_->view.lock() != container) restore(duration);
    if (awaiting_ && placement == Placement::place) {
        // The keyboard came back (another field of the form was tapped)
        // before the finger that took it away lifted: the form was found as
        // it was before the first field.
        Adjustment waiting = *awaiting_;
        awaiting_.reset();
        if (waiting.view.lock() == container && !adjustment_) {
            adjustment_ = waiting;
        } else {
            putBack(waiting, duration, RestoreOffset::atRest);
        }
    }
    // A form still moving after a drag (a fling, or the bounce back from
    // beyond its end) is stopped where it would rest first: the field is
    // measured where it stands, and a motion left running would carry it on
    // from wherever the keyboard's move put it.
    if (scroll && scroll->isDecelerating()) {
        const gfx::Point rest = clampedOffset(*scroll, scroll->contentOffset());
        keyboardManagerAnimate(duration, [&] { scroll->setContentOffset(rest, false); });
    }

    // Window coordinates; the keyboard's frame is the screen's.
    gfx::Rect keys = keyboard.frame();
    gfx::Point windowOrigin = window->frame().origin;
    double keyboardTop = keys.minY() - windowOrigin.y - distance_.load();
    gfx::Rect target = view->convertTo(view->bounds(), nullptr);
    for (const auto& [responder, companions] : companions_) {
        // Given for the responder or for a view that holds it (a field's
        // wrapper).
        auto held = responder.lock();
        if (!held || (held != view && !view->isDescendant(*held))) continue;
        for (const auto& weak : companions) {
            auto companion = weak.lock();
            if (!companion || companion->isHidden() || companion->window() != window) continue;
            target = target.union_(companion->convertTo(companion->bounds(), nullptr));
        }
    }
    if (scroll) {
        adjustScroll(scroll, view, target, keyboardTop, duration, placement);
        return;
    }
    double current = adjustment_ ? adjustment_->shift : 0;
    double wanted = std::max(0.0, current + target.maxY() - keyboardTop);
    if (wanted <= 0) {
        restore(duration);
        return;
    }
    if (!adjustment_) {
        Adjustment fresh;
        fresh.view = container;
        fresh.originalTransform = container->transform();
        adjustment_ = fresh;
    }
    Adjustment& adjustment = *adjustment_;
    adjustment.shift = wanted;
    gfx::AffineTransform moved =
        adjustment.originalTransform.concatenating(gfx::AffineTransform::translation(0, -wanted));
    keyboardManagerAnimate(duration, [&] { container->setTransform(moved); });
}

void KeyboardManager::adjustScroll(const std::shared_ptr<ui::ScrollView>& scrollView,
                                   const std::shared_ptr<ui::View>& field, const gfx::Rect& target,
                                   double keyboardTop, double duration, Placement placement) {
    ui::ScrollView& scroll = *scrollView;
    const gfx::Rect shown = scroll.convertTo(scroll.bounds(), nullptr);
    const double covered = shown.maxY() - keyboardTop;
    if (covered <= 0) {
        restore(duration);
        return;
    }
    if (!adjustment_) {
        Adjustment fresh;
        fresh.view = std::static_pointer_cast<ui::View>(scrollView);
        fresh.isScroll = true;
        fresh.originalTransform = scroll.transform();
        fresh.originalOffset = scroll.contentOffset();
        fresh.originalInset = scroll.contentInset();
        fresh.originalMaximum = scroll.maximumContentOffset().y;
        std::weak_ptr<bool> dragged = fresh.dragged;
        scroll.panGestureRecognizer()->addTarget(fresh.dragged, [dragged](ui::GestureRecognizer& pan) {
            switch (pan.state()) {
                case ui::GestureRecognizerState::began:
                    if (auto flag = dragged.lock()) *flag = true;
                    // The range the keyboard gives, as the content now
                    // claims it, for the rest of the drag and its release.
                    KeyboardManager::shared().fitRange();
                    break;
                case ui::GestureRecognizerState::ended:
                case ui::GestureRecognizerState::cancelled:
                case ui::GestureRecognizerState::failed:
                    KeyboardManager::shared().dragEnded();
                    break;
                default:
                    break;
            }
        });
        adjustment_ = fresh;
    }
    Adjustment& adjustment = *adjustment_;
    adjustment.field = field;
    // From where the content is now (a drag may have moved it since the last
    // field): up as far as the responder is under the keyboard; else, when
    // placing it, back towards where the content was before the keyboard,
    // as far as the responder stays above the keyboard; and down as far as
    // it takes to show it under the top of what shows.
    const double top = shown.minY() + scroll.adjustedContentInset().top;
    const double below = target.maxY() - keyboardTop;
    double move = 0;
    if (below > 0) {
        move = below;
    } else {
        const double back = adjustment.originalOffset.y - scroll.contentOffset().y;
        if (back < 0 && placement == Placement::place) move = std::max(back, below);
        if (target.minY() - move < top) move = std::max(below, target.minY() - top);
    }
    const gfx::Point now = scroll.contentOffset();
    // Up, as far as it takes (the content may be shorter than the scroll
    // view); down, never past the content's start.
    const double y = move >= 0 ? now.y + move : std::max(now.y + move, scroll.minimumContentOffset().y);
    // The inset lets whatever the keyboard covers be scrolled up into sight,
    // whether the responder needs a move or not, up to the content's end.
    const gfx::EdgeInsets inset = keyboardInset(scroll, adjustment, keyboardTop, y);
    const bool moves = std::abs(y - now.y) > 1e-9;
    if (!moves && inset == scroll.contentInset()) return;
    keyboardManagerAnimate(moves ? duration : 0, [&] {
        scroll.setContentInset(inset);
        if (moves) scroll.setContentOffset({now.x, y});
    });
    adjustment.shift = std::max(0.0, scroll.contentOffset().y - adjustment.originalOffset.y);
}

gfx::EdgeInsets KeyboardManager::keyboardInset(const ui::ScrollView& scroll, const Adjustment& adjustment,
                                               double keyboardTop, double atLeast) {
    const gfx::Rect shown = scroll.convertTo(scroll.bounds(), nullptr);
    const double covered = std::max(0.0, shown.maxY() - keyboardTop);
    const double height = scroll.bounds().height();
    const double claimed = scroll.contentSize().height;
    // What the safe area adds to the bottom inset.
    const double safe = scroll.adjustedContentInset().bottom - scroll.contentInset().bottom;
    // The range's end with the inset the scroll view had and as much more
    // as the keyboard covers; and where the content's end meets the
    // keyboard's top.
    const double withKeyboard = claimed + adjustment.originalInset.bottom + safe + covered - height;
    const double contentEnd =
        keyboardManagerContentEnd(scroll) - (std::min(keyboardTop, shown.maxY()) - shown.minY());
    const double end = std::max({std::min(withKeyboard, contentEnd), adjustment.originalMaximum, atLeast,
                                 scroll.minimumContentOffset().y});
    gfx::EdgeInsets inset = adjustment.originalInset;
    inset.bottom = end - claimed + height - safe;
    return inset;
}

bool KeyboardManager::isOutOfSight(const ui::ScrollView& scroll, const ui::View& field, double offsetY) {
    if (!scroll.window() || field.window() != scroll.window()) return false;
    const gfx::Rect now = field.convertTo(field.bounds(), nullptr);
    return KeyboardManagerCovers(scroll).hides(now.offsetBy(0, scroll.contentOffset().y - offsetY));
}

gfx::Point KeyboardManager::restingOffset(const ui::ScrollView& scroll, const Adjustment& adjustment) {
    const gfx::Point now = scroll.contentOffset();
    if (*adjustment.dragged) return now;
    gfx::Point rest = adjustment.originalOffset;
    auto field = adjustment.field.lock();
    if (!field || !scroll.window() || field->window() != scroll.window() || !field->isDescendant(scroll)) return rest;
    const KeyboardManagerCovers covers(scroll);
    const gfx::Rect there = field->convertTo(field->bounds(), nullptr);
    auto hiddenAt = [&](double y) { return covers.hides(there.offsetBy(0, now.y - y)); };
    if (!hiddenAt(rest.y)) return rest;
    // Back from where the content is only as far as the field stays in
    // sight: the nearest place to where it was at which the field is clear.
    // Such places start or end where an edge of the field meets an edge of
    // what hides it or of what the scroll view shows.
    std::vector<gfx::Rect> edges = covers.covers();
    edges.push_back(covers.shown());
    const double low = std::min(rest.y, now.y), high = std::max(rest.y, now.y);
    double best = now.y;
    for (const gfx::Rect& edge : edges) {
        for (double meet : {there.maxY() - edge.minY(), there.minY() - edge.maxY(), there.maxY() - edge.maxY(),
                            there.minY() - edge.minY()}) {
            const double y = now.y + meet;
            if (y < low || y > high || hiddenAt(y)) continue;
            if (std::abs(y - rest.y) < std::abs(best - rest.y)) best = y;
        }
    }
    rest.y = best;
    return rest;
}

void KeyboardManager::interfaceWillTurn() {
    if (!adjustment_ || adjustment_->isScroll) return;
    auto view = adjustment_->view.lock();
    if (!view) return;
    view->setTransform(adjustment_->originalTransform);
    adjustment_->shift = 0;
    // A turn that keeps the keyboard's frame (one side to the other) tells
    // nothing of it: the field is placed again once the windows have turned.
    dispatch::MainQueue::shared().async([] {
        KeyboardManager& manager = KeyboardManager::shared();
        if (manager.adjustment_ && !manager.adjustment_->isScroll) manager.update(ui::Keyboard::animationDuration);
    });
}

void KeyboardManager::restore(double duration, RestoreOffset offset) {
    if (awaiting_ && offset == RestoreOffset::original) {
        // Switched off (or reset) before the form came to rest: back now.
        Adjustment waiting = *awaiting_;
        awaiting_.reset();
        putBack(waiting, duration, offset);
    }
    if (!adjustment_) return;
    Adjustment adjustment = *adjustment_;
    adjustment_.reset();
    if (!adjustment.isScroll || offset == RestoreOffset::original) {
        putBack(adjustment, duration, offset);
        return;
    }
    // Where a form rests is decided on the next turn, once the screen has
    // heard that the keyboard went and laid itself out for it (a bottom
    // button back down from the keyboard), and once the finger that may
    // have taken the keyboard away (a touch on the form that ends the
    // editing, a screen's own rule) has lifted or started a drag.
    if (awaiting_) putBack(*awaiting_, duration, offset);
    awaiting_ = adjustment;
    dispatch::MainQueue::shared().async([duration] { KeyboardManager::shared().awaitFinger(duration); });
}

void KeyboardManager::dragEnded() {
    if (!adjustment_ || !adjustment_->isScroll) return;
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(adjustment_->view.lock());
    // Another drag under way ends in its turn.
    if (!scroll || scroll->isDragging()) return;
    if (scroll->isDecelerating()) {
        dispatch::MainQueue::shared().asyncAfter(keyboardManagerPollInterval,
                                                 [] { KeyboardManager::shared().dragEnded(); });
        return;
    }
    update(ui::Keyboard::animationDuration, Placement::keepInSight);
}

void KeyboardManager::keepInSightSoon() {
    if (keepInSightPosted_) return;
    keepInSightPosted_ = true;
    dispatch::MainQueue::shared().async([] {
        KeyboardManager& manager = KeyboardManager::shared();
        manager.keepInSightPosted_ = false;
        if (!manager.adjustment_ || !manager.adjustment_->isScroll) return;
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(manager.adjustment_->view.lock());
        if (!scroll) return;
        if (scroll->isDragging() || scroll->isDecelerating()) {
            // Only the range follows what the content now claims; the
            // field waits for the drag's end.
            manager.fitRange();
            return;
        }
        manager.update(ui::Keyboard::animationDuration, Placement::keepInSight);
    });
}

void KeyboardManager::fitRange() {
    if (!enabled_.load() || !adjustment_ || !adjustment_->isScroll) return;
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(adjustment_->view.lock());
    ui::Keyboard& keyboard = ui::Keyboard::shared();
    auto window = scroll ? scroll->window() : nullptr;
    if (!keyboard.isVisible() || !window) return;
    const double keyboardTop = keyboard.frame().minY() - window->frame().origin.y - distance_.load();
    // A drag beyond the end goes on with the rubber band from where it is,
    // and its release brings the content back within the range.
    scroll->setContentInset(keyboardInset(*scroll, *adjustment_, keyboardTop, scroll->minimumContentOffset().y));
}

void KeyboardManager::putBack(const Adjustment& adjustment, double duration, RestoreOffset offset) {
    auto view = adjustment.view.lock();
    if (!view) return;
    if (!adjustment.isScroll) {
        keyboardManagerAnimate(duration, [&] { view->setTransform(adjustment.originalTransform); });
        return;
    }
    auto scroll = std::static_pointer_cast<ui::ScrollView>(view);
    const bool dragged = offset == RestoreOffset::atRest && *adjustment.dragged;
    const gfx::Point rest =
        offset == RestoreOffset::original ? adjustment.originalOffset : restingOffset(*scroll, adjustment);
    keyboardManagerAnimate(dragged && scroll->isDragging() ? 0 : duration, [&] {
        scroll->setContentInset(adjustment.originalInset);
        // A drag still under way goes on from where the finger has the
        // content, and its release brings it within the range; a fling or
        // a bounce aimed at the range with the keyboard's inset stops.
        if (scroll->isDragging()) return;
        gfx::Point at = clampedOffset(*scroll, rest);
        // Content the person dragged rests within the range it had without
        // the keyboard: the screen may still claim the height it gave the
        // keyboard for a moment, until it lays itself out again.
        if (dragged) at.y = std::max(std::min(at.y, adjustment.originalMaximum), scroll->minimumContentOffset().y);
        scroll->setContentOffset(at, false);
    });
}

void KeyboardManager::awaitFinger(double duration) {
    if (!awaiting_) return;
    auto scroll = std::static_pointer_cast<ui::ScrollView>(awaiting_->view.lock());
    if (!scroll) {
        awaiting_.reset();
        return;
    }
    if (scroll->isDragging()) *awaiting_->dragged = true;
    // A drag gets the range it has without the keyboard at once, so that it
    // bounces back within it.
    if (*awaiting_->dragged && scroll->contentInset() != awaiting_->originalInset) {
        scroll->setContentInset(awaiting_->originalInset);
    }
    // A finger still down and still, or a drag (and the fling or bounce
    // after it) still under way: looked at again about every three frames.
    // Then the content rests where it is, within the range (a touch may have
    // stopped a bounce beyond it).
    const bool waiting = *awaiting_->dragged ? scroll->isDragging() || scroll->isDecelerating()
                                             : scroll->panGestureRecognizer()->numberOfTouches() > 0;
    if (waiting) {
        dispatch::MainQueue::shared().asyncAfter(0.05, [duration] { KeyboardManager::shared().awaitFinger(duration); });
        return;
    }
    Adjustment adjustment = *awaiting_;
    awaiting_.reset();
    if (auto window = scroll->window()) window->layoutIfNeeded();
    putBack(adjustment, duration, RestoreOffset::atRest);
}

}  // namespace kits
