#pragma once

#include <memory>
#include <variant>

#include "rx/Observable.h"
#include "ui/ViewController.h"

namespace ui {

// Streams of a controller's lifecycle, for screens written reactively.
// Each value comes right after the controller's own hook ran (the bool of
// the appearance streams is the `animated` flag). The wrapper and its
// streams hold the controller weakly: subscribing to a controller that is
// gone completes at once, and every stream completes when the controller
// is destroyed. Main thread only, like the controller.
class ViewControllerReactive {
public:
    explicit ViewControllerReactive(std::weak_ptr<ViewController> controller) : controller_(std::move(controller)) {}

    rx::Observable<std::monostate> viewDidLoad() const;
    rx::Observable<bool> viewWillAppear() const;
    rx::Observable<bool> viewDidAppear() const;
    rx::Observable<bool> viewWillDisappear() const;
    rx::Observable<bool> viewDidDisappear() const;
    rx::Observable<std::monostate> viewWillLayoutSubviews() const;
    rx::Observable<std::monostate> viewDidLayoutSubviews() const;
    // The new parent (null when leaving one).
    rx::Observable<std::shared_ptr<ViewController>> willMoveToParent() const;
    rx::Observable<std::shared_ptr<ViewController>> didMoveToParent() const;
    // The child, each time addChild is called on the controller, before
    // the child is added (also when it already is this controller's child).
    rx::Observable<std::shared_ptr<ViewController>> willAddChild() const;
    // Whether the controller is on screen: its state when subscribed
    // (appeared: true), then true at each viewDidAppear and false at each
    // viewDidDisappear, repeats left out.
    rx::Observable<bool> isVisible() const;
    // The first viewWillAppear of the controller's life: one value, then
    // completion. Subscribed after it happened: completion only.
    rx::Observable<bool> firstViewWillAppear() const;
    // One value when the controller is destroyed, then completion.
    rx::Observable<std::monostate> deallocated() const;

    std::shared_ptr<ViewController> base() const { return controller_.lock(); }

private:
    std::weak_ptr<ViewController> controller_;
};

}  // namespace ui
