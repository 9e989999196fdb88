#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

// What a control reports to its targets. Flags: combine with `|`.
enum class ControlEvent : std::uint32_t {
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x00000FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};
inline ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline ControlEvent operator&(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
inline bool any(ControlEvent e) {
    return static_cast<std::uint32_t>(e) != 0;
}

// A control's state for per-state looks (titles, images, colours).
enum class ControlState : std::uint32_t {
    normal = 0,
    highlighted = 1u << 0,
    disabled = 1u << 1,
    selected = 1u << 2,
    focused = 1u << 3,
};
inline ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool operator&(ControlState a, ControlState b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

enum class ContentHorizontalAlignment { center, left, right, fill, leading, trailing };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that turns touches into events for its targets: buttons, switches,
// fields, page controls. A disabled control gets no events at all: its
// hit test passes touches to what is behind it and sendActions does nothing.
//
// Touch tracking: touch-down highlights and sends touchDown; moves report
// drag inside/outside (and enter/exit) against the bounds grown by
// `trackingMargin()`; lift-off sends touchUpInside (and
// primaryActionTriggered) or touchUpOutside; a cancel sends touchCancel.
class Control : public View {
public:
    // A disabled control never takes the focus.
    bool becomeFirstResponder() override;

    Control();
    explicit Control(const gfx::Rect& frame);
    explicit Control(std::shared_ptr<Layer> layer, const gfx::Rect& frame = {});

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    ControlState state() const;
    // Runs after enabled, highlighted or selected changed.
    virtual void stateDidChange() {}

    // ---- enabled-state observers
    // Told the new value after every change of `enabled`, whoever made it
    // (code, a binding), after stateDidChange. An observer may remove
    // itself (or others) while being told.
    using EnabledObserver = std::function<void(bool enabled)>;
    std::uint64_t addEnabledObserver(EnabledObserver observer);
    void removeEnabledObserver(std::uint64_t id);

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // ---- target-action
    using TargetId = std::uint64_t;
    using Action = std::function<void(Control& sender, ControlEvent event)>;
    using SimpleAction = std::function<void()>;
    // Runs `action` for each of `events` while `owner` lives (the entry is
    // dropped once it is gone). Returns an id for removeTarget.
    TargetId addTarget(std::weak_ptr<void> owner, Action action, ControlEvent events);
    TargetId addTarget(std::weak_ptr<void> owner, SimpleAction action, ControlEvent events);
    // Without an owner: runs for as long as the entry is there.
    TargetId addAction(Action action, ControlEvent events);
    TargetId addAction(SimpleAction action, ControlEvent events);
    // Removes the entry; with `events`, only those events of it (the entry
    // goes when none is left).
    void removeTarget(TargetId id);
    void removeTarget(TargetId id, ControlEvent events);
    // Removes every entry of `owner` (all events).
    void removeTargets(const std::shared_ptr<void>& owner);
    // The events some live entry listens to.
    ControlEvent allControlEvents() const;
    // Runs the entries for each event in `events`, in the order added (one
    // event at a time, lowest flag first). Nothing when disabled.
    virtual void sendActions(ControlEvent events);

    // ---- tracking
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    // How far outside the bounds a finger still counts as inside (70).
    double trackingMargin() const { return trackingMargin_; }
    void setTrackingMargin(double margin) { trackingMargin_ = margin; }
    // Return false to stop tracking this touch.
    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override;

private:
    struct Target {
        TargetId id;
        bool hasOwner;
        std::weak_ptr<void> owner;
        Action action;
        ControlEvent events;
    };
    bool isInsideTrackingArea(const Touch& touch) const;

    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::center;
    std::vector<Target> targets_;
    TargetId nextTarget_ = 1;
    struct EnabledObserverEntry {
        std::uint64_t id;
        std::shared_ptr<EnabledObserver> fn;
    };
    std::vector<EnabledObserverEntry> enabledObservers_;
    std::uint64_t nextEnabledObserver_ = 1;
    bool tracking_ = false;
    bool touchInside_ = false;
    double trackingMargin_ = 70;
    std::weak_ptr<Touch> trackedTouch_;
};

}  // namespace ui
