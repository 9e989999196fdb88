#pragma once

#include <memory>
#include <variant>

#include "rx/Observable.h"
#include "ui/Responder.h"

namespace flow {

// Something a flow shows: a screen, a navigation controller, a window, or
// another flow (through its root). The coordinator watches two things of
// each presentable it is given with a stepper:
//
// - `rxVisible()`: whether it is on screen. Each subscriber gets the
//   current state at once, then every change. A stepper's steps are
//   dropped while its presentable is not visible (unless the contribution
//   allows it).
// - `rxDismissed()`: one event (then completion) when it has left for good:
//   popped, dismissed from a presentation, removed from its parent, or
//   destroyed. A subscriber that comes after the dismissal gets the event
//   at once. After it the coordinator stops listening to the stepper
//   (unless the contribution allows it) and lets both go.
//
// Both are subscribed to and emit on the main thread.
class Presentable {
public:
    virtual ~Presentable();

    virtual rx::Observable<bool> rxVisible() const = 0;
    virtual rx::Observable<std::monostate> rxDismissed() const = 0;

    // The toolkit object this presentable stands for (a view controller or
    // a window), when there is one and it still exists.
    virtual std::shared_ptr<ui::Responder> object() const { return nullptr; }
};

// `presentable` itself as a T, else the toolkit object it stands for as a
// T, else null: `presentableAs<ui::NavigationController>(flow->root())`.
template <class T>
std::shared_ptr<T> presentableAs(const std::shared_ptr<Presentable>& presentable) {
    if (!presentable) return nullptr;
    if (auto self = std::dynamic_pointer_cast<T>(presentable)) return self;
    return std::dynamic_pointer_cast<T>(presentable->object());
}

}  // namespace flow
