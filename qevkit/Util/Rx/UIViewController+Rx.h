#pragma once

#include <memory>
#include <variant>

#include "rx/Observable.h"

namespace ui {
class ViewController;
}

namespace qev::UIViewController {

// Reactive events of any view controller that the toolkit's own lifecycle
// streams (ui::ViewControllerReactive) do not give. They hold the
// controller weakly: taken for a controller that is gone they complete at
// once, and they complete when it is destroyed. Each call builds the event
// anew. Main thread only.
class Reactive {
public:
    explicit Reactive(std::weak_ptr<ui::ViewController> controller) : controller_(std::move(controller)) {}

    // One value, false, after each call of removeBottomSheetController made
    // on this controller has returned (an animated removal is then still
    // sliding out; one without animation is done). Removals sent to other
    // controllers are not seen, even when they remove a sheet of this one.
    ::rx::Observable<bool> removeBottomSheetContoller() const;
    // One value each time addChild is called on this controller, before
    // the child is added; attaching a bottom sheet is one of them.
    ::rx::Observable<std::monostate> addedChild() const;

private:
    std::weak_ptr<ui::ViewController> controller_;
};

inline Reactive rx(const std::shared_ptr<ui::ViewController>& controller) {
    return Reactive(controller);
}

// Told by removeBottomSheetController when it returns, with the controller
// it was called on and its first argument read as a flag (the sheet, which
// reads as false).
void removeBottomSheetControllerDidReturn(const ui::ViewController& receiver, bool firstArgument);

}  // namespace qev::UIViewController
