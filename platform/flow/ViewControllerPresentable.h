#pragma once

#include <memory>
#include <variant>

#include "flow/Presentable.h"
#include "rx/Observable.h"
#include "ui/ViewController.h"

namespace flow {

// A view controller (a screen, a sheet, a navigation controller) as a flow
// sees it:
// - visible from its viewDidAppear to its viewDidDisappear (a subscriber
//   gets the current state first: true only once it has appeared). A push
//   or a full-screen presentation over it hides it; a custom presentation
//   (a popup) does not, since its presenter hears no disappear calls;
// - dismissed, once, when it is popped or otherwise removed from its parent
//   (didMove(toParent: null)), when it disappears while being dismissed from
//   a presentation (itself or an ancestor; also a presented controller
//   taken off by a new window root), or when it is destroyed. A window root
//   that is replaced is not dismissed: it only stops being visible.
//
// Holds the controller weakly: the flow, its navigation controller or its
// presenter owns it. Main thread only.
class ViewControllerPresentable final : public Presentable {
public:
    explicit ViewControllerPresentable(std::weak_ptr<ui::ViewController> controller)
        : controller_(std::move(controller)) {}

    rx::Observable<bool> rxVisible() const override;
    rx::Observable<std::monostate> rxDismissed() const override;
    std::shared_ptr<ui::Responder> object() const override { return controller_.lock(); }

    std::shared_ptr<ui::ViewController> viewController() const { return controller_.lock(); }

private:
    std::weak_ptr<ui::ViewController> controller_;
};

// The presentable of `controller`; a null controller throws
// std::invalid_argument. For a flow's `root()`:
// `return flow::presentable(rootViewController_);`
std::shared_ptr<Presentable> presentable(const std::shared_ptr<ui::ViewController>& controller);

}  // namespace flow
