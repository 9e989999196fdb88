#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/Device.h"
#include "ui/View.h"

namespace ui {

class LayoutEngine;

// The root of a view hierarchy, sized to the screen. It owns the one layout
// engine (one constraint solver) of its whole tree, runs the layout pass,
// hands traits down to every view, and keeps the first responder.
//
// A window follows Device::current(): a new profile resizes it, moves its
// safe area and changes its traits at once. Controllers, levels, the key
// window and presentation are added on top of this class (virtual hooks
// below). Main thread only.
class Window : public View {
public:
    // Screen-sized, from the device profile.
    Window();
    explicit Window(const gfx::Rect& frame);
    ~Window() override;

    static std::shared_ptr<Window> make() { return std::make_shared<Window>(); }

    // ---- device
    bool followsDevice() const { return followsDevice_; }
    // On by default. Off: frame, safe area and traits stay as set here.
    void setFollowsDevice(bool follows);
    // Applies a profile (frame, screen safe area, traits). Called on every
    // device change while following.
    virtual void applyDeviceProfile(const DeviceProfile& profile);
    // The insets of the screen's unsafe edges, in window coordinates.
    gfx::EdgeInsets screenSafeAreaInsets() const { return screenSafeArea_; }
    void setScreenSafeAreaInsets(const gfx::EdgeInsets& insets);

    // ---- traits
    // What the window hands down (before any view's style override).
    const TraitCollection& baseTraitCollection() const { return baseTraits_; }
    // Re-runs trait propagation; every view whose traits change hears
    // traitCollectionDidChange.
    void setBaseTraitCollection(const TraitCollection& traits);

    // ---- layout
    // The layout pass: while something is dirty (bounded, 16 rounds):
    // sync the solver with the active constraints of attached views, the
    // fixed frames of views that translate them, intrinsic sizes (hugging and
    // compression resistance) and the safe-area and margins guides; solve;
    // write frames of constrained views; update safe areas; run
    // layoutSubviews top-down where needed. Unsatisfiable required
    // constraints are logged with the views involved and left out.
    void layoutIfNeeded() override;
    LayoutEngine& layoutEngine() { return *engine_; }
    // Something constraints depend on changed; schedules a pass.
    void setNeedsLayoutPass();
    bool needsLayoutPass() const;
    // Completed passes, for tests and benchmarks.
    std::uint64_t layoutPassCount() const { return passCount_; }
    // A pass is scheduled on the main queue when the tree is first dirtied
    // (as the display refresh would); off, only explicit layoutIfNeeded runs.
    void setSchedulesLayoutPasses(bool schedules) { schedulesPasses_ = schedules; }
    virtual void willRunLayoutPass() {}
    virtual void didRunLayoutPass() {}

    // ---- first responder
    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    // For Responder implementations: makes `responder` (null: none) the
    // first responder after asking the current one to resign. Returns false
    // when the current one refuses (it stays).
    bool setFirstResponder(const std::shared_ptr<Responder>& responder, bool forceResign = false);
    using FirstResponderObserver = std::function<void(Window& window, const std::shared_ptr<Responder>& previous,
                                                      const std::shared_ptr<Responder>& current)>;
    // Process-wide: told after any window's first responder changed (the
    // keyboard listens here). Returns an id for the removal.
    static std::uint64_t addFirstResponderObserver(FirstResponderObserver observer);
    static void removeFirstResponderObserver(std::uint64_t id);

    // ---- events
    // Delivers an event: through the installed dispatcher (gesture
    // recognisers, controls, the responder chain) if there is one, else
    // straight to each touch's view.
    virtual void sendEvent(const Event& event);
    using EventDispatcher = std::function<void(Window&, const Event&)>;
    static void setEventDispatcher(EventDispatcher dispatcher);

    // Hit testing for a point in window coordinates; the window itself
    // counts as a hit when no subview is.
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override;
    std::string className() const override { return "Window"; }

    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    friend class View;
    // A view resigned (base View::resignFirstResponder).
    void clearFirstResponder();
    void scheduleLayoutPass();
    void runOneLayoutRound();
    void followDevice();
    void applyOwnSafeArea();

    std::unique_ptr<LayoutEngine> engine_;
    bool followsDevice_ = true;
    std::uint64_t deviceObserver_ = 0;
    gfx::EdgeInsets screenSafeArea_;
    TraitCollection baseTraits_;
    std::weak_ptr<Responder> firstResponder_;
    std::uint64_t passCount_ = 0;
    bool schedulesPasses_ = true;
    bool passScheduled_ = false;
    bool inPass_ = false;
    bool switchingResponder_ = false;
    bool forcingResign_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace ui
