/*
 * Keeps a view tree laid out, matched to the device and aware of its first responder. Dirtying the
 * tree queues one pass on the main queue; layoutIfNeeded then alternates constraint solving with
 * layoutSubviews until a round finds nothing to do. Device changes arrive through an observer that
 * lives as long as the window and rewrite frame, insets and traits. Observer lists and the event
 * dispatcher are process-wide, so one registration covers every window.
 */
#include "ui/Window.h"

#include "ui/EventDispatcher.h"

#include <algorithm>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/LayoutEngine.h"
#include "ui/LayoutPassObservers.h"

namespace ui {

namespace {

// A pass settles only in a round that does no work: 15 busy rounds and an idle 16th settle, while
// 16 busy ones end in the warning.
constexpr int windowLayoutRounds = 16;

struct WindowResponderObserverEntry {
    std::uint64_t id;
    Window::FirstResponderObserver fn;
};

// Allocated on first use and never freed, so code that runs during process exit can still reach
// the list.
std::vector<WindowResponderObserverEntry>& windowResponderObservers() {
    static auto* list = new std::vector<WindowResponderObserverEntry>();
    return *list;
}

std::uint64_t windowResponderObserverSeq = 0;

struct WindowLayoutObserverEntry {
    std::uint64_t id;
    LayoutPassObserver fn;
};

std::vector<WindowLayoutObserverEntry>& windowLayoutObservers() {
    static auto* list = new std::vector<WindowLayoutObserverEntry>();
    return *list;
}

std::uint64_t windowLayoutObserverSeq = 0;

Window::EventDispatcher& windowEventDispatcher() {
    static auto* dispatcher = new Window::EventDispatcher();
    return *dispatcher;
}

// Lays out a view before its subviews and tells whether anything ran. It descends below clean
// views too, because a dirty view may sit under a clean parent.
bool windowRunDirtyLayouts(View& view) {
    bool ran = false;
    if (view.needsLayout()) {
        view.runLayoutSubviews();
        ran = true;
    }
    // Taken by value after the view's own layout: subviews that layout added are included, and a
    // child's layout that changes the list does not disturb the loop.
    auto children = view.subviews();
    for (const auto& child : children) ran |= windowRunDirtyLayouts(*child);
    return ran;
}

}  // namespace

// The delegated constructor ends with following switched off, so it is switched on here. During
// construction the virtual call resolves to Window's own version, not to a subclass override.
Window::Window() : Window(gfx::Rect{}) {
    followsDevice_ = true;
    applyDeviceProfile(Device::current().profile());
}

Window::Window(const gfx::Rect& frame) : View(frame), engine_(std::make_unique<LayoutEngine>(*this)) {
    // Touches reach gesture recognisers and the keyboard follows first
    // responders from the first window on.
    ui::EventDispatcher::install();
    isWindow_ = true;
    // Queued passes hold this token weakly; it dies with the window, and they then do nothing.
    alive_ = std::make_shared<bool>(true);
    // The callback holds a raw pointer to the window, so the destructor must remove it. It tests
    // followsDevice_ at each change, so following can be toggled without registering again.
    deviceObserver_ = Device::current().addObserver([this](const DeviceProfile&, const DeviceProfile& current) {
        if (followsDevice_) applyDeviceProfile(current);
    });
    // A window of a given frame keeps it; traits and safe area still come
    // from the device until told otherwise.
    const DeviceProfile& p = Device::current().profile();
    // Set directly because the setter returns early on equal insets and would otherwise also
    // request a pass.
    screenSafeArea_ = p.orientedSafeAreaInsets();
    applyOwnSafeArea();
    setBaseTraitCollection(p.traitCollection());
    followsDevice_ = false;
}

Window::~Window() {
    Device::current().removeObserver(deviceObserver_);
}

// Turning it on catches up with the current profile at once; turning it off leaves the last
// applied values in place.
void Window::setFollowsDevice(bool follows) {
    followsDevice_ = follows;
    if (follows) applyDeviceProfile(Device::current().profile());
}

void Window::applyDeviceProfile(const DeviceProfile& profile) {
    gfx::Size s = profile.orientedScreenSize();
    setFrame({0, 0, s.width, s.height});
    setScreenSafeAreaInsets(profile.orientedSafeAreaInsets());
    setBaseTraitCollection(profile.traitCollection());
}

void Window::setScreenSafeAreaInsets(const gfx::EdgeInsets& insets) {
    if (insets == screenSafeArea_) return;
    screenSafeArea_ = insets;
    applyOwnSafeArea();
    setNeedsLayoutPass();
}

// A window's own insets do not depend on its layout, and code that sizes
// itself from the key window reads them before the first pass.
void Window::applyOwnSafeArea() {
    // The two sets of insets add up edge by edge: a screen top of 40 plus an additional 10 gives
    // 50.
    gfx::EdgeInsets add = additionalSafeAreaInsets();
    setSafeAreaInsetsFromLayout({screenSafeArea_.top + add.top, screenSafeArea_.left + add.left,
                                 screenSafeArea_.bottom + add.bottom, screenSafeArea_.right + add.right});
}

void Window::setBaseTraitCollection(const TraitCollection& traits) {
    // Stored before the update, so that code it runs reads the new value from
    // baseTraitCollection().
    baseTraits_ = traits;
    updateTraits(traits);
}

void Window::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
}

// ---- layout

void Window::setNeedsLayoutPass() {
    // Marked even when scheduling is refused: a change made during a pass is picked up by that
    // pass's next round.
    engine_->setDirty();
    scheduleLayoutPass();
}

bool Window::needsLayoutPass() const {
    return engine_->isDirty() || passScheduled_;
}

void Window::scheduleLayoutPass() {
    // A running pass loops until settled and a queued one will see the change, so neither needs a
    // second request.
    if (inPass_ || passScheduled_ || !schedulesPasses_) return;
    passScheduled_ = true;
    std::weak_ptr<bool> token = alive_;
    Window* self = this;
    dispatch::MainQueue::shared().async([token, self] {
        // The token is tested before self is touched. An explicit layoutIfNeeded clears
        // passScheduled_, which turns a block still in the queue into a no-op.
        if (token.lock() && self->passScheduled_) self->layoutIfNeeded();
    });
}

void Window::layoutIfNeeded() {
    // A call from inside layoutSubviews returns at once and leaves the work to the outer pass.
    if (inPass_) return;
    inPass_ = true;
    willRunLayoutPass();
    bool settled = false;
    bool laidOut = false;
    try {
        for (int round = 0; round < windowLayoutRounds; ++round) {
            bool worked = false;
            if (engine_->isDirty()) {
                engine_->update();
                // When frames were written the engine is marked dirty again, so the next round
                // solves once more against the new geometry.
                if (engine_->applyFrames()) engine_->setDirty();
                worked = true;
            }
            worked |= windowRunDirtyLayouts(*this);
            laidOut |= worked;
            if (!worked) {
                settled = true;
                break;
            }
        }
    } catch (...) {
        // Without this reset an exception would leave inPass_ set and block every later pass.
        inPass_ = false;
        passScheduled_ = false;
        throw;
    }
    if (!settled) {
        foundation::Logger::shared().warning("Window layout did not settle after " +
                                             std::to_string(windowLayoutRounds) +
                                             " rounds: layoutSubviews keeps changing constraints or frames");
    }
    ++passCount_;
    // Both flags are cleared before the hook and the observers run, so a change they make can
    // schedule a fresh pass.
    inPass_ = false;
    passScheduled_ = false;
    didRunLayoutPass();
    // A pass that found nothing to do is still counted and still calls the hook, but observers are
    // not told.
    if (!laidOut) return;
    // Iterating a copy lets an observer add or remove entries; one removed meanwhile is still
    // called this time.
    auto observers = windowLayoutObservers();
    for (const auto& o : observers) o.fn(*this);
}

std::uint64_t addLayoutPassObserver(LayoutPassObserver observer) {
    // Incremented before use, so the first id is 1 and 0 can stand for no observer.
    std::uint64_t id = ++windowLayoutObserverSeq;
    windowLayoutObservers().push_back({id, std::move(observer)});
    return id;
}

void removeLayoutPassObserver(std::uint64_t id) {
    std::erase_if(windowLayoutObservers(), [id](const auto& e) { return e.id == id; });
}

// ---- first responder

bool Window::setFirstResponder(const std::shared_ptr<Responder>& responder, bool forceResign) {
    // The strong reference keeps the old responder alive through its resignation and the
    // notifications.
    auto previous = firstResponder();
    if (previous == responder) return true;
    if (previous) {
        // While this is set, clearFirstResponder stays silent. A move from A to B is thus reported
        // once as (A, B), not as (A, null) followed by (null, B).
        switchingResponder_ = true;
        forcingResign_ = forceResign;
        bool ok = false;
        try {
            ok = previous->resignFirstResponder();
        } catch (...) {
            switchingResponder_ = false;
            forcingResign_ = false;
            throw;
        }
        switchingResponder_ = false;
        forcingResign_ = false;
        // A refusal ends the change before the new responder is stored; forceResign goes ahead
        // regardless.
        if (!ok && !forceResign) return false;
    }
    // Held weakly, so the window does not keep it alive, and firstResponder() gives null once it
    // is gone.
    firstResponder_ = responder;
    auto observers = windowResponderObservers();
    for (const auto& o : observers) o.fn(*this, previous, responder);
    return true;
}

void Window::clearFirstResponder() {
    auto previous = firstResponder();
    firstResponder_.reset();
    // During a switch setFirstResponder does the reporting; with no previous responder nothing has
    // changed.
    if (switchingResponder_ || !previous) return;
    auto observers = windowResponderObservers();
    for (const auto& o : observers) o.fn(*this, previous, nullptr);
}

std::uint64_t Window::addFirstResponderObserver(FirstResponderObserver observer) {
    // Counted separately from layout pass observers, so the same number can occur in both lists
    // and an id fits only its own remove function.
    std::uint64_t id = ++windowResponderObserverSeq;
    windowResponderObservers().push_back({id, std::move(observer)});
    return id;
}

void Window::removeFirstResponderObserver(std::uint64_t id) {
    std::erase_if(windowResponderObservers(), [id](const auto& e) { return e.id == id; });
}

// ---- events

void Window::sendEvent(const Event& event) {
    // An installed dispatcher takes over the whole event; direct delivery to the touched views
    // does not follow.
    if (windowEventDispatcher()) {
        windowEventDispatcher()(*this, event);
        return;
    }
    for (const auto& touch : event.allTouches()) deliverTouchToItsView(touch, touch->phase(), event);
}

void Window::setEventDispatcher(EventDispatcher dispatcher) {
    // Replaces the dispatcher for all windows; an empty function brings back direct delivery.
    windowEventDispatcher() = std::move(dispatcher);
}

std::shared_ptr<View> Window::hitTest(gfx::Point point, const Event* event) {
    return View::hitTest(point, event);
}

}  // namespace ui
