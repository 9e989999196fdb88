#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Responder.h"
#include "ui/TraitCollection.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class NavigationItem;
class Presentation;
class PresentationController;
class TransitionCoordinator;
class ViewControllerReactive;  // ui/ViewControllerRx.h
class ViewControllerTransitioningDelegate;
class WindowRoot;

// How a controller is shown by `present`. Full screen covers the presenter
// and takes its view off the screen once the transition ends (it hears
// disappear calls); custom leaves the presenter where it is (no disappear
// calls) and asks the transitioning delegate for the presentation
// controller and the animators.
enum class ModalPresentationStyle { fullScreen, custom };

enum class StatusBarStyle { default_, lightContent, darkContent };
enum class StatusBarAnimation { none, fade, slide };

// Where a controller is in its appearance cycle.
enum class AppearanceState { disappeared, appearing, appeared, disappearing };

// What lifecycle observers (ViewControllerRx) hear, after the controller's
// own hook ran.
struct ViewControllerEvent {
    enum class Kind {
        viewDidLoad,
        viewWillAppear,
        viewDidAppear,
        viewWillDisappear,
        viewDidDisappear,
        viewWillLayoutSubviews,
        viewDidLayoutSubviews,
        willMoveToParent,
        didMoveToParent,
        // addChild was called on this controller; the child is not added
        // yet (it has not heard willMove either).
        willAddChild,
        // The controller is being destroyed; observers hear nothing after it.
        deallocated,
    };
    Kind kind;
    bool animated = false;
    // For willMoveToParent / didMoveToParent: the new parent (null: none).
    std::shared_ptr<class ViewController> parent;
    // For willAddChild: the controller being added.
    std::shared_ptr<class ViewController> child;
};

// Manages one screen's view: loads it on first use, hears its layout,
// trait and window changes, sits after it in the responder chain, and runs
// the appearance cycle when it comes and goes.
//
// The view: `view()` loads it on first access: `loadView` (default: a plain
// view the size of the main screen), then `viewDidLoad`. The controller owns
// its view; the view refers back to it weakly (ViewOwner).
//
// Appearance, in this order for every change of screen (push, pop,
// present, dismiss, a new window root): the leaving controller's
// viewWillDisappear, the arriving one's viewWillAppear, the leaving one's
// viewDidDisappear, the arriving one's viewDidAppear. Containers (the
// navigation controller, presentations, the window) run it with
// beginAppearanceTransition / endAppearanceTransition. A controller whose
// view enters a window by other means (a child's view added to a visible
// parent) hears viewWillAppear at once and viewDidAppear on the next
// main-queue turn (a child does so only while its parent is on screen);
// leaving a window gives both disappear calls at once.
// Appearance calls are forwarded to the children whose views are inside
// this controller's view. A call that does not change the state (a second
// will-appear) is not repeated.
//
// Layout: viewWillLayoutSubviews / viewDidLayoutSubviews around every
// layoutSubviews of the view. Traits: traitCollectionDidChange when the
// view's traits change (style, size classes on rotation); light and dark
// switching reaches every controller whose view is in a window, the others
// hear it when their view comes back. The first traits a view gets are
// not a change. Rotation: viewWillTransition(to:with:) from the window, forwarded
// to the children by this base implementation.
//
// Containment: addChild (willMove(toParent) first), the child's view is
// added by the caller, then didMove(toParent); removeFromParent after
// willMove(nullptr) (didMove(nullptr) comes with it). A child sees its
// parent's navigation controller.
//
// Ownership: a parent owns its children; a presenter owns what it presents
// until the dismissal ends; parent and presenter are weak back-references.
// Create controllers with std::make_shared (the view's owner link and the
// responder chain need weak_from_this); do not touch `view()` in a
// constructor. Main thread only.
class ViewController : public Responder, public ViewOwner {
public:
    ViewController();
    ~ViewController() override;

    static std::shared_ptr<ViewController> make() { return std::make_shared<ViewController>(); }

    std::shared_ptr<ViewController> shared_from_this();
    std::shared_ptr<const ViewController> shared_from_this() const;
    std::weak_ptr<ViewController> weak_from_this() const;

    // ---- the view
    // Loads the view on first access (loadView, then viewDidLoad). Calling
    // it from loadView before a view was set throws std::logic_error.
    const std::shared_ptr<View>& view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    // Replaces the view (in loadView, or later). The old view stays where it
    // is but no longer reports to this controller.
    void setView(std::shared_ptr<View> view);
    // Sets `view`. Default: a plain view sized to the main screen.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // ---- appearance hooks (call the base when overriding)
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The window's size is about to become `size`; the coordinator runs
    // animations alongside and completions after. The default forwards to
    // the children.
    virtual void viewWillTransition(gfx::Size size, const std::shared_ptr<TransitionCoordinator>& coordinator);
    virtual void traitCollectionDidChange(const TraitCollection& previous);
    // The view's traits, or the main screen's when the view is not loaded.
    TraitCollection traitCollection() const;

    AppearanceState appearanceState() const { return appearState_; }
    // Drives the appearance cycle: will-appear / will-disappear now, the
    // did-call at endAppearanceTransition. Forwarded to the children whose
    // views are inside this view while shouldAutomaticallyForwardAppearance
    // is true.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // ---- title and navigation
    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    // Made on first use; what a navigation bar shows for this controller.
    const std::shared_ptr<NavigationItem>& navigationItem();
    // The nearest navigation controller among this controller and its
    // ancestors (a child sees its parent's).
    std::shared_ptr<NavigationController> navigationController() const;

    // ---- containment
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    // Tells the lifecycle observers (willAddChild), then calls
    // child->willMove(this) and makes it a child (moved from any former
    // parent). The caller adds the child's view and then calls
    // didMove(this). Adding itself or an ancestor, or a controller that is
    // presented, throws std::invalid_argument.
    void addChild(const std::shared_ptr<ViewController>& child);
    // Leaves the parent and calls didMove(nullptr). The caller removes the
    // view (and calls willMove(nullptr) before, as the platform expects).
    void removeFromParent();
    virtual void willMove(const std::shared_ptr<ViewController>& parent);
    virtual void didMove(const std::shared_ptr<ViewController>& parent);
    // True while a container adds (pushes) / removes (pops) this controller:
    // from willMove until didMove, so the appearance hooks can ask.
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    // ---- modal presentation (ui/Presentation.h has the whole sequence)
    // Presents `controller` over the top controller of this one's context
    // (its root-most ancestor). presentingViewController and
    // presentedViewController are set at once; `completion` runs when the
    // transition ended. Presenting from a controller whose view is in no
    // window, or one that already presents, logs a warning and does nothing.
    // A controller that is already presented or has a parent throws
    // std::invalid_argument.
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = nullptr);
    // Dismisses what this controller (or its context) presents, with
    // everything above it; sent to a controller that presents nothing, it
    // goes to its presenter (the controller itself leaves). Nothing
    // presented either way: nothing happens and `completion` is not called.
    void dismiss(bool animated, std::function<void()> completion = nullptr);
    // What this controller's context presents (children ask their ancestors).
    std::shared_ptr<ViewController> presentedViewController() const;
    // Who presents this controller, or one of its ancestors.
    std::shared_ptr<ViewController> presentingViewController() const;
    // The presentation controller that shows this controller or its nearest
    // presented ancestor, while presented.
    std::shared_ptr<PresentationController> presentationController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    // Held weakly, as the platform does: the caller keeps it alive.
    std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> delegate) {
        transitioningDelegate_ = std::move(delegate);
    }
    // True from present / dismiss until the transition ended (this
    // controller or an ancestor is the one presented or dismissed).
    bool isBeingPresented() const;
    bool isBeingDismissed() const;
    // The coordinator of a transition this controller (or an ancestor) takes
    // part in, while it runs.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;

    // ---- status bar: decided by the controller on top (Application)
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::default_; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const { return StatusBarAnimation::fade; }
    // A child that decides instead of this controller (none by default).
    virtual std::shared_ptr<ViewController> childForStatusBarStyle() const { return nullptr; }
    virtual std::shared_ptr<ViewController> childForStatusBarHidden() const { return nullptr; }
    // A custom presentation decides the status bar only when this is true
    // (full screen always does).
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) { capturesStatusBar_ = captures; }
    // Asks the application to read the status bar preferences again.
    void setNeedsStatusBarAppearanceUpdate();

    // ---- safe area
    // Added to what the view's position leaves uncovered.
    gfx::EdgeInsets additionalSafeAreaInsets() const { return additionalInsets_; }
    void setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets);

    // ---- responder chain: the view's superview, else the parent, else the
    // presenter.
    std::shared_ptr<Responder> nextResponder() const override;

    // ---- lifecycle observers (ViewControllerRx)
    using LifecycleObserver = std::function<void(const ViewControllerEvent&)>;
    std::uint64_t addLifecycleObserver(LifecycleObserver observer);
    void removeLifecycleObserver(std::uint64_t id);
    // Streams of the lifecycle (ui/ViewControllerRx.h).
    ViewControllerReactive rx();
    // True once viewWillAppear has run at least once.
    bool hasAppeared() const { return everAppeared_; }

    // ---- description
    // The unqualified class name ("ViewController", "NavigationController").
    virtual std::string className() const;
    // "<ViewController: 0x...; title = '...'>"
    std::string description() const;

    // ---- ViewOwner
    std::shared_ptr<Responder> ownerResponder() override;
    void ownedViewWillLayoutSubviews(View& view) override;
    void ownedViewDidLayoutSubviews(View& view) override;
    void ownedViewTraitCollectionDidChange(View& view, const TraitCollection& previous) override;
    void ownedViewWillMoveToWindow(View& view, Window* window) override;
    void ownedViewDidMoveToWindow(View& view) override;

protected:
    // Children that appearance calls are forwarded to. Default: those whose
    // views are loaded and inside this controller's view. A container may
    // put a child's view in place here, just before it appears.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceForwardingTargets();
    // Insets a container (a navigation bar) adds to the view's safe area.
    void setContainerSafeAreaInsets(const gfx::EdgeInsets& insets);
    void setMovingToParent(bool moving) { movingToParent_ = moving; }
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }
    // Installs the coordinator this controller (and its children) report
    // while a container's transition runs; null clears it.
    void setTransitionCoordinator(std::shared_ptr<TransitionCoordinator> coordinator) {
        coordinator_ = std::move(coordinator);
    }

private:
    friend class Presentation;
    friend class NavigationController;
    friend class WindowRoot;

    void notify(ViewControllerEvent::Kind kind, bool animated, const std::shared_ptr<ViewController>& parent = {},
                const std::shared_ptr<ViewController>& child = {});
    void applySafeAreaInsets();
    // The root-most ancestor: the controller whose presentations this one's
    // `present` uses.
    std::shared_ptr<ViewController> presentationContext();
    std::shared_ptr<const ViewController> presentationContext() const;

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    AppearanceState appearState_ = AppearanceState::disappeared;
    bool appearAnimated_ = false;
    // Counts begin calls, so a did-appear scheduled for an earlier change
    // knows it is stale.
    std::uint64_t appearGeneration_ = 0;
    // A window move started a disappearance that the move's end finishes.
    bool windowDisappearPending_ = false;
    bool everAppeared_ = false;

    // Set on the presenting context root while it presents.
    std::shared_ptr<Presentation> presentation_;
    // Set on the presented controller while presented.
    std::weak_ptr<Presentation> presentedBy_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
    std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
    bool capturesStatusBar_ = false;
    std::shared_ptr<TransitionCoordinator> coordinator_;

    gfx::EdgeInsets additionalInsets_;
    gfx::EdgeInsets containerInsets_;

    struct ObserverEntry {
        std::uint64_t id;
        LifecycleObserver fn;
    };
    std::vector<ObserverEntry> observers_;
    std::uint64_t nextObserver_ = 1;
};

}  // namespace ui
