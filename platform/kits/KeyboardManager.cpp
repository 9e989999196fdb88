#include "kits/KeyboardManager.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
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

}  // namespace

KeyboardManager& KeyboardManager::shared() {
    static auto* manager = new KeyboardManager;  // lives as long as the process
    return *manager;
}

KeyboardManager::KeyboardManager() {
    keyboardObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::willChangeFrameNotification, [](const foundation::Notification& notification) {
            KeyboardManager::shared().update(keyboardManagerDuration(notification));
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
    restore(0);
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
    ui::Keyboard& keyboard = ui::Keyboard::shared();
    auto view = std::dynamic_pointer_cast<ui::View>(keyboard.inputResponder());
    std::shared_ptr<ui::Window> window = view ? view->window() : nullptr;
    if (!enabled_.load()) {
        restore(duration);
        return;
    }
    if (!keyboard.isVisible() || !window) {
        // What was being typed stays in view: a scrolled form keeps its
        // place, within the range it has without the keyboard.
        restore(duration, RestoreOffset::keepInRange);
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
    if (adjustment_ && adjustment_->view.lock() != container) restore(duration);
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
        adjustScroll(scroll, target, keyboardTop, duration);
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

void KeyboardManager::adjustScroll(const std::shared_ptr<ui::ScrollView>& scrollView, const gfx::Rect& target,
                                   double keyboardTop, double duration) {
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
        adjustment_ = fresh;
    }
    Adjustment& adjustment = *adjustment_;
    // The inset lets whatever the keyboard covers be scrolled up into sight,
    // whether the responder needs a move or not.
    gfx::EdgeInsets inset = adjustment.originalInset;
    inset.bottom += covered;
    // From where the content is now (a drag may have moved it since the last
    // field): up as far as the responder is under the keyboard; else back
    // towards where the content was before the keyboard, as far as the
    // responder stays above the keyboard, and down as far as it takes to
    // show it under the top of what shows.
    const double top = shown.minY() + scroll.adjustedContentInset().top;
    const double below = target.maxY() - keyboardTop;
    double move = 0;
    if (below > 0) {
        move = below;
    } else {
        const double back = adjustment.originalOffset.y - scroll.contentOffset().y;
        if (back < 0) move = std::max(back, below);
        if (target.minY() - move < top) move = std::max(below, target.minY() - top);
    }
    keyboardManagerAnimate(duration, [&] {
        scroll.setContentInset(inset);
        // Up, as far as it takes (the content may be shorter than the scroll
        // view); down, never past the content's start.
        const gfx::Point now = scroll.contentOffset();
        const double y = move >= 0 ? now.y + move : std::max(now.y + move, scroll.minimumContentOffset().y);
        scroll.setContentOffset({now.x, y});
    });
    adjustment.shift = std::max(0.0, scroll.contentOffset().y - adjustment.originalOffset.y);
}

void KeyboardManager::restore(double duration, RestoreOffset offset) {
    if (!adjustment_) return;
    Adjustment adjustment = *adjustment_;
    adjustment_.reset();
    auto view = adjustment.view.lock();
    if (!view) return;
    if (adjustment.isScroll) {
        auto scroll = std::static_pointer_cast<ui::ScrollView>(view);
        keyboardManagerAnimate(duration, [&] {
            scroll->setContentInset(adjustment.originalInset);
            scroll->setContentOffset(offset == RestoreOffset::original
                                         ? adjustment.originalOffset
                                         : clampedOffset(*scroll, scroll->contentOffset()));
        });
    } else {
        keyboardManagerAnimate(duration, [&] { view->setTransform(adjustment.originalTransform); });
    }
}

}  // namespace kits
