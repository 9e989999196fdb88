/*
 * Turns touches on a view into control events and calls the actions registered for them. One touch
 * is tracked at a time through a weak reference; the touch handlers update the highlight and the
 * tracking hooks from it, then pass the resulting event bits to sendActions. Enabled, highlighted
 * and selected are separate flags that state() combines, and changing one calls stateDidChange.
 * Both observers and actions may change the control while they are being called, so they are run
 * from copies and checked against the live lists.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control() : View() {}

Control::Control(const gfx::Rect& frame) : View(frame) {}

Control::Control(std::shared_ptr<Layer> layer, const gfx::Rect& frame) : View(std::move(layer), frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) {
        // No touch event caused this, hence the null event; overrides of cancelTracking must
        // accept it. No touchCancel action is sent either.
        if (tracking_) cancelTracking(nullptr);
        tracking_ = false;
        // With the touch forgotten, its later moved, ended or cancelled calls return early.
        trackedTouch_.reset();
        // Set directly instead of through setHighlighted, so that stateDidChange runs once for the
        // whole change, with all flags in place.
        highlighted_ = false;
    }
    stateDidChange();
    // Over a copy, skipping observers removed meanwhile: an observer may
    // add or remove observers while it is told.
    std::vector<std::shared_ptr<EnabledObserver>> observers;
    // Sharing ownership keeps a callback alive even if it removes itself while running.
    for (const auto& entry : enabledObservers_) observers.push_back(entry.fn);
    // Fixed for the round: if an observer calls setEnabled again, the remaining observers of this
    // round still get the value this call set.
    const bool value = enabled_;
    for (const auto& fn : observers) {
        const bool registered = std::any_of(enabledObservers_.begin(), enabledObservers_.end(),
                                            [&](const EnabledObserverEntry& e) { return e.fn == fn; });
        if (registered) (*fn)(value);
    }
}

// The observer is not told the current value on registration, only later changes. The returned id
// is what removeEnabledObserver needs.
std::uint64_t Control::addEnabledObserver(EnabledObserver observer) {
    const std::uint64_t id = nextEnabledObserver_++;
    enabledObservers_.push_back({id, std::make_shared<EnabledObserver>(std::move(observer))});
    return id;
}

void Control::removeEnabledObserver(std::uint64_t id) {
    std::erase_if(enabledObservers_, [id](const EnabledObserverEntry& e) { return e.id == id; });
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

// Flags add up, so a disabled control that is also selected reports both.
ControlState Control::state() const {
    ControlState s = ControlState::normal;
    if (highlighted_) s = s | ControlState::highlighted;
    if (!enabled_) s = s | ControlState::disabled;
    if (selected_) s = s | ControlState::selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    horizontalAlignment_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    verticalAlignment_ = a;
    setNeedsLayout();
}

// ---- target-action

Control::TargetId Control::addTarget(std::weak_ptr<void> owner, Action action, ControlEvent events) {
    // The owner is held weakly. Once it is gone the action is no longer called, and sendActions
    // drops the entry.
    TargetId id = nextTarget_++;
    targets_.push_back({id, true, std::move(owner), std::move(action), events});
    return id;
}

Control::TargetId Control::addTarget(std::weak_ptr<void> owner, SimpleAction action, ControlEvent events) {
    return addTarget(std::move(owner), Action([fn = std::move(action)](Control&, ControlEvent) {
                         // The wrapper is itself never empty, so the empty-action test in
                         // sendActions cannot catch an empty fn; it has to be tested here.
                         if (fn) fn();
                     }),
                     events);
}

Control::TargetId Control::addAction(Action action, ControlEvent events) {
    TargetId id = nextTarget_++;
    // The false flag marks an action without an owner. An empty weak_ptr also reports expired, so
    // without the flag this entry would be skipped and purged.
    targets_.push_back({id, false, {}, std::move(action), events});
    return id;
}

Control::TargetId Control::addAction(SimpleAction action, ControlEvent events) {
    return addAction(Action([fn = std::move(action)](Control&, ControlEvent) {
                         if (fn) fn();
                     }),
                     events);
}

void Control::removeTarget(TargetId id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

// Takes away only the given events: a target for touchDown and touchUpInside keeps touchUpInside
// when touchDown is removed. An entry with no events left is erased.
void Control::removeTarget(TargetId id, ControlEvent events) {
    for (auto& t : targets_) {
        if (t.id == id)
            t.events =
                static_cast<ControlEvent>(static_cast<std::uint32_t>(t.events) & ~static_cast<std::uint32_t>(events));
    }
    std::erase_if(targets_, [](const Target& t) { return !any(t.events); });
}

void Control::removeTargets(const std::shared_ptr<void>& owner) {
    std::erase_if(targets_, [&](const Target& t) {
        // Compares ownership rather than locking, so it also works for pointers of different types
        // to the same owner. Entries without an owner are never matched.
        return t.hasOwner && !t.owner.owner_before(owner) && !owner.owner_before(t.owner);
    });
}

ControlEvent Control::allControlEvents() const {
    std::uint32_t all = 0;
    for (const auto& t : targets_) {
        if (!t.hasOwner || !t.owner.expired()) all |= static_cast<std::uint32_t>(t.events);
    }
    return static_cast<ControlEvent>(all);
}

// Calls the actions for each event bit in turn, lowest bit first. An action registered for two of
// the bits is called twice, each time with a single event.
void Control::sendActions(ControlEvent events) {
    if (!enabled_) return;
    // A target may release the control; keep it for the call.
    auto keep = weak_from_this().lock();
    std::uint32_t bits = static_cast<std::uint32_t>(events);
    // Ends once all requested bits are handled, or when the shift pushes the bit out of the 32-bit
    // value and leaves 0.
    for (std::uint32_t bit = 1; bit != 0 && bits != 0; bit <<= 1) {
        if (!(bits & bit)) continue;
        bits &= ~bit;
        ControlEvent event = static_cast<ControlEvent>(bit);
        // Taken anew for each event: an action added during one event is not called for that
        // event, but can be for a later one of the same call.
        auto snapshot = targets_;
        for (const auto& t : snapshot) {
            if (!any(t.events & event)) continue;
            if (t.hasOwner && t.owner.expired()) continue;
            // Removed by an earlier action of this round?
            bool still = std::any_of(targets_.begin(), targets_.end(), [&](const Target& x) { return x.id == t.id; });
            if (!still || !t.action) continue;
            t.action(*this, event);
            // An action has disabled the control, so the remaining actions and events are dropped.
            if (!enabled_) return;
        }
    }
    std::erase_if(targets_, [](const Target& t) { return t.hasOwner && t.owner.expired(); });
}

// ---- tracking

bool Control::beginTracking(const Touch&, const Event&) {
    // Overrides that return false stop the continueTracking calls for this touch. The highlight
    // and the touch events go on regardless.
    return true;
}
bool Control::continueTracking(const Touch&, const Event&) {
    return true;
}
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

bool Control::isInsideTrackingArea(const Touch& touch) const {
    gfx::Point p = touch.location(this);
    // Negative insets enlarge the bounds by trackingMargin_, so a finger that slips slightly off
    // still counts as inside.
    gfx::Rect area = bounds().insetBy(-trackingMargin_, -trackingMargin_);
    return area.contains(p);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    // Further touches are ignored while one is tracked. Because the reference is weak, a touch
    // object that has been destroyed does not block the next one.
    if (!enabled_ || touches.empty() || !trackedTouch_.expired()) return;
    auto touch = touches.front();
    trackedTouch_ = touch;
    touchInside_ = true;
    tracking_ = beginTracking(*touch, event);
    setHighlighted(true);
    ControlEvent e = ControlEvent::touchDown;
    if (touch->tapCount() > 1) e = e | ControlEvent::touchDownRepeat;
    sendActions(e);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouch_.lock();
    if (!enabled_ || !touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    bool inside = isInsideTrackingArea(*touch);
    ControlEvent e = inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside;
    // Crossing the border adds enter or exit to the drag event, so both are sent for the same
    // move.
    if (inside != touchInside_) e = e | (inside ? ControlEvent::touchDragEnter : ControlEvent::touchDragExit);
    touchInside_ = inside;
    setHighlighted(inside);
    // Once false, it stays false until a new touch begins.
    if (tracking_) tracking_ = continueTracking(*touch, event);
    sendActions(e);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    bool inside = isInsideTrackingArea(*touch);
    // The touch state is cleared before the hook and the actions run, so they find the control
    // ready for a new touch.
    trackedTouch_.reset();
    touchInside_ = inside;
    tracking_ = false;
    setHighlighted(false);
    // Checked after the cleanup, since stateDidChange may have disabled the control; the hook and
    // the actions are then skipped.
    if (!enabled_) return;
    endTracking(touch.get(), &event);
    sendActions(inside ? ControlEvent::touchUpInside | ControlEvent::primaryActionTriggered
                       : ControlEvent::touchUpOutside);
}

// Same cleanup as touchesEnded, but the position does not matter and touchCancel is sent instead
// of an up event.
void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    trackedTouch_.reset();
    tracking_ = false;
    setHighlighted(false);
    if (!enabled_) return;
    cancelTracking(&event);
    sendActions(ControlEvent::touchCancel);
}

std::shared_ptr<View> Control::hitTest(gfx::Point point, const Event* event) {
    // View::hitTest is not reached, so nothing inside a disabled control is offered the touch
    // through it either.
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

bool Control::becomeFirstResponder() {
    if (!isEnabled()) return false;
    return View::becomeFirstResponder();
}

}  // namespace ui
