#pragma once

#include <memory>

#include "gfx/Geometry.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

class TransitionCoordinator;

// Manages how a presented controller sits on the screen: the container view
// (a view covering the presenter's window, on top of it) that the presented
// view goes into, where the presented view goes, and whatever else the
// presentation shows (dimming, blur), set up and taken down in the four
// transition hooks. Subclass it for a custom presentation and return it
// from the transitioning delegate (ui/Transitioning.h).
//
// Hooks, in order: presentationTransitionWillBegin (the container exists;
// the presented controller's transitionCoordinator() is there to animate
// alongside), presentationTransitionDidEnd(completed), then at dismissal
// dismissalTransitionWillBegin and dismissalTransitionDidEnd(completed).
// containerViewWillLayoutSubviews / DidLayoutSubviews run around every
// layout pass of the container (it lays out when its size changes, as on
// rotation, or when asked with setNeedsLayout); before them, when the
// container's size changed and no transition runs, the presented view is
// moved to frameOfPresentedViewInContainerView.
//
// Ownership: the presentation holds this object; it holds its container
// and refers to both controllers weakly. Main thread only.
class PresentationController : public ViewOwner, public std::enable_shared_from_this<PresentationController> {
public:
    PresentationController(const std::shared_ptr<ViewController>& presented,
                           const std::shared_ptr<ViewController>& presenting);
    ~PresentationController() override;

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    // Null until the presentation starts.
    std::shared_ptr<View> containerView() const { return container_; }
    // The view that the transition animates in and out. Default: the
    // presented controller's view.
    virtual std::shared_ptr<View> presentedView() const;
    // Where the presented view rests. Default: the container's bounds.
    virtual gfx::Rect frameOfPresentedViewInContainerView() const;
    // Whether the presenter's view leaves the screen once the presentation
    // ended. Default: true for full screen, false for custom.
    virtual bool shouldRemovePresentersView() const;
    ModalPresentationStyle presentationStyle() const { return style_; }

    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool /*completed*/) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool /*completed*/) {}
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}

    // ---- for the toolkit (Presentation)
    void attach(const std::shared_ptr<View>& container, ModalPresentationStyle style);
    void setTransitionRunning(bool running) { transitionRunning_ = running; }

    // ---- ViewOwner (of the container view)
    std::shared_ptr<Responder> ownerResponder() override { return nullptr; }
    void ownedViewWillLayoutSubviews(View& view) override;
    void ownedViewDidLayoutSubviews(View& view) override;

private:
    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<View> container_;
    ModalPresentationStyle style_ = ModalPresentationStyle::fullScreen;
    gfx::Size lastContainerSize_;
    bool transitionRunning_ = false;
};

}  // namespace ui
