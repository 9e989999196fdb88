/*
 * Turns a view controller's lifecycle into the visibility and dismissal streams of a flow. Both
 * hold the controller weakly and look at it on subscription, not when the stream is made, so a
 * stream that outlives its controller still answers.
 */
#include "flow/ViewControllerPresentable.h"

#include <stdexcept>

#include "rx/Disposable.h"
#include "ui/ViewControllerRx.h"

namespace flow {

rx::Observable<bool> ViewControllerPresentable::rxVisible() const {
    auto weak = controller_;
    return rx::Observable<bool>([weak](const rx::Subscriber<bool>& s) {
        // With the controller gone no change can follow, so the stream gives false and ends.
        if (weak.expired()) {
            s.onNext(false);
            s.onCompleted();
            return;
        }
        ui::ViewControllerReactive(weak).isVisible().subscribe(s);
    });
}

rx::Observable<std::monostate> ViewControllerPresentable::rxDismissed() const {
    using Kind = ui::ViewControllerEvent::Kind;
    auto weak = controller_;
    return rx::Observable<std::monostate>([weak](const rx::Subscriber<std::monostate>& s) {
        auto controller = weak.lock();
        if (!controller) {
            s.onNext({});
            s.onCompleted();
            return;
        }
        // The callback captures `weak`, since a strong pointer held by the controller's own
        // observer would keep it from being destroyed.
        const auto id = controller->addLifecycleObserver([s, weak](const ui::ViewControllerEvent& e) {
            bool dismissed = false;
            switch (e.kind) {
                case Kind::deallocated:
                    dismissed = true;
                    break;
                case Kind::didMoveToParent:
                    // Being added to a parent also arrives here, with a non-null parent, and does
                    // not count.
                    dismissed = e.parent == nullptr;
                    break;
                case Kind::viewDidDisappear:
                    // A dismissal (a new window root's included) is still
                    // under way when the controller hears it.
                    if (auto c = weak.lock()) dismissed = c->isBeingDismissed();
                    break;
                default:
                    break;
            }
            if (dismissed) {
                // A popped controller may later report `deallocated` too; completing at the first
                // match keeps it to one event.
                s.onNext({});
                s.onCompleted();
            }
        });
        // Unsubscribing removes the observer by its id, or does nothing once the controller is
        // gone.
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeLifecycleObserver(id);
        }));
    });
}

std::shared_ptr<Presentable> presentable(const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) throw std::invalid_argument("flow::presentable: the view controller is null");
    return std::make_shared<ViewControllerPresentable>(controller);
}

}  // namespace flow
