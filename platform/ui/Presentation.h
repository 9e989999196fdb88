#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/TransitionContext.h"
#include "ui/Transitioning.h"
#include "ui/ViewController.h"

namespace ui {

class PresentationController;
class TransitionContext;
class TransitionCoordinator;

// One modal presentation: a presenter (the root-most controller of the
// context `present` was called in), the controller it presents, the
// presentation controller with its container view (a full-window view on
// top of the window's other views), and the transitions that bring the
// presented controller in and take it out. Made by ViewController::present.
//
// Presenting, in order: presentingViewController / presentedViewController
// are set; the presentation controller is made (the transitioning
// delegate's for a custom style, else a default one) and its container view
// added to the presenter's window; the presented view loads;
// presentationTransitionWillBegin; for full screen the presenter's
// viewWillDisappear; the presented controller's viewWillAppear; then the
// animator (the delegate's for a custom style; a slide from the bottom edge
// otherwise; none when not animated) or an interaction controller runs the
// transition. When it completes: presentationTransitionDidEnd(completed);
// for full screen the presenter's view leaves the window and it hears
// viewDidDisappear; the presented controller's viewDidAppear; coordinator
// completions; the caller's completion. Not animated, the transition
// completes on the next main-queue turn.
//
// Dismissing runs the mirror image: everything presented above goes too
// (only the presented controllers that have not disappeared hear disappear
// calls; one a full-screen transition above was already covering hears only
// viewDidDisappear);
// dismissalTransitionWillBegin; viewWillDisappear of the leaving controllers
// (top first); for full screen the presenter's viewWillAppear and its view
// back in place; the animator; at the end dismissalTransitionDidEnd, the
// container leaves the window, viewDidDisappear of the leaving controllers,
// the presenter's viewDidAppear, the relationships are cleared (the
// presented controller is released unless someone else holds it) and the
// caller's completion runs. A cancelled interactive dismissal puts the
// presentation back (the presented controller appears again, a full-screen
// presenter disappears again) and does not call the completion; what was
// presented above stays gone (those controllers hear viewDidDisappear first).
//
// Ownership: the presenter holds its presentation until the dismissal
// ended; the presentation holds the presented controller, the presentation
// controller and the container; the presented controller and the
// presentation controller refer back weakly. Main thread only.
class Presentation : public std::enable_shared_from_this<Presentation> {
public:
    Presentation(std::shared_ptr<ViewController> presenter, std::shared_ptr<ViewController> presented,
                 std::shared_ptr<ViewController> source, ModalPresentationStyle style);
    ~Presentation();

    // ViewController::present after its checks.
    void start(bool animated, std::function<void()> completion);
    // ViewController::dismiss. A dismissal asked for while the presentation
    // transition runs waits for it to end; a second one while dismissing is
    // ignored.
    void dismiss(bool animated, std::function<void()> completion);
    // For a new window root, which takes this presentation and everything
    // above it off the screen at once, without animation: `beginTakingOff`
    // marks the chain as being dismissed (the window then sends the
    // disappear calls), `removeContainers` takes the presented views off the
    // window, and `finishTakingOff`, once the old tree heard
    // viewDidDisappear, ends any running transition (its coordinator's
    // completions run) and the relationships. The presenter hears nothing
    // from here.
    void beginTakingOff();
    void removeContainers();
    void finishTakingOff();

    std::shared_ptr<ViewController> presenter() const { return presenter_.lock(); }
    const std::shared_ptr<ViewController>& presented() const { return presented_; }
    const std::shared_ptr<PresentationController>& controller() const { return controller_; }
    ModalPresentationStyle style() const { return style_; }
    bool isPresenting() const { return presenting_; }
    bool isDismissing() const { return dismissing_; }
    // The controllers this presentation shows, bottom first (its presented
    // controller, then those presented over it).
    std::vector<std::shared_ptr<Presentation>> chain();

    // Duration of the toolkit's own slide (full screen, and custom without
    // an animator).
    static constexpr double defaultDuration = 0.3;

private:
    void presentationEnded(bool completed);
    void beginDismissal(bool animated, std::function<void()> completion);
    void dismissalEnded(bool completed);
    void runTransition(const std::shared_ptr<TransitionContext>& context,
                       const std::shared_ptr<InteractiveTransitioning>& interaction);
    void setCoordinator(const std::shared_ptr<TransitionCoordinator>& coordinator);
    void beginTransition(TransitionContext::Parts parts, bool animated, void (Presentation::*ended)(bool));
    void removePresenterView();
    void restorePresenterView();
    void endRelationships();

    std::weak_ptr<ViewController> presenter_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> source_;
    ModalPresentationStyle style_;
    std::shared_ptr<PresentationController> controller_;
    std::shared_ptr<AnimatedTransitioning> animator_;
    std::shared_ptr<TransitionContext> context_;
    std::shared_ptr<TransitionCoordinator> coordinator_;
    bool presenting_ = false;
    bool dismissing_ = false;
    bool ended_ = false;
    bool animated_ = false;
    std::function<void()> completion_;
    // A dismissal asked for during the presentation transition.
    std::function<void()> pendingDismiss_;
    // Where the presenter's view was when a full-screen presentation took it
    // off the screen.
    std::weak_ptr<View> presenterSuperview_;
    std::size_t presenterIndex_ = 0;
    bool presenterViewRemoved_ = false;
    // Set while dismissing: the controllers that hear disappear calls and
    // the presentations above this one that go with it.
    std::vector<std::shared_ptr<ViewController>> leaving_;
    std::vector<std::shared_ptr<Presentation>> above_;
};

}  // namespace ui
