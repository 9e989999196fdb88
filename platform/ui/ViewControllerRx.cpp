/*
 * Turns a view controller's lifecycle events into observable streams. On subscription a stream
 * locks its weak pointer, adds a lifecycle observer to the controller, and gives the subscriber a
 * disposable that removes that observer by its id. Streams of a single event kind share
 * vcRxEvents, which filters by kind and maps the event to a value; isVisible, firstViewWillAppear
 * and deallocated add observers of their own because they keep state, stop early or send a value
 * at the end.
 */
#include "ui/ViewControllerRx.h"

#include "rx/Disposable.h"

namespace ui {

namespace {

using VCEventKind = ViewControllerEvent::Kind;

// A stream of the events of one kind, mapped by `map`; it completes when the
// controller goes.
template <class T, class Map>
rx::Observable<T> vcRxEvents(std::weak_ptr<ViewController> weak, VCEventKind kind, Map map) {
    return rx::Observable<T>([weak, kind, map](const rx::Subscriber<T>& s) {
        auto controller = weak.lock();
        if (!controller) {
            s.onCompleted();
            return;
        }
        const std::uint64_t id = controller->addLifecycleObserver([s, kind, map](const ViewControllerEvent& e) {
            // Tested before `kind`, so a stream made here for `deallocated` would complete without
            // its value; deallocated() needs its own observer for that reason.
            if (e.kind == VCEventKind::deallocated) {
                s.onCompleted();
            } else if (e.kind == kind) {
                s.onNext(map(e));
            }
        });
        // Ending the subscription takes the observer off. The lambda holds the controller weakly,
        // and once that is gone there is nothing left to remove.
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeLifecycleObserver(id);
        }));
    });
}

rx::Observable<bool> vcRxAnimated(std::weak_ptr<ViewController> weak, VCEventKind kind) {
    return vcRxEvents<bool>(std::move(weak), kind, [](const ViewControllerEvent& e) { return e.animated; });
}

rx::Observable<std::monostate> vcRxPlain(std::weak_ptr<ViewController> weak, VCEventKind kind) {
    return vcRxEvents<std::monostate>(std::move(weak), kind,
                                      [](const ViewControllerEvent&) { return std::monostate{}; });
}

}  // namespace

// weak_from_this() is empty while no shared_ptr owns the controller, as inside its constructor.
// Streams made from such a wrapper behave as if the controller were already gone.
ViewControllerReactive ViewController::rx() {
    return ViewControllerReactive(weak_from_this());
}

rx::Observable<std::monostate> ViewControllerReactive::viewDidLoad() const {
    return vcRxPlain(controller_, VCEventKind::viewDidLoad);
}

rx::Observable<bool> ViewControllerReactive::viewWillAppear() const {
    return vcRxAnimated(controller_, VCEventKind::viewWillAppear);
}

rx::Observable<bool> ViewControllerReactive::viewDidAppear() const {
    return vcRxAnimated(controller_, VCEventKind::viewDidAppear);
}

rx::Observable<bool> ViewControllerReactive::viewWillDisappear() const {
    return vcRxAnimated(controller_, VCEventKind::viewWillDisappear);
}

rx::Observable<bool> ViewControllerReactive::viewDidDisappear() const {
    return vcRxAnimated(controller_, VCEventKind::viewDidDisappear);
}

rx::Observable<std::monostate> ViewControllerReactive::viewWillLayoutSubviews() const {
    return vcRxPlain(controller_, VCEventKind::viewWillLayoutSubviews);
}

rx::Observable<std::monostate> ViewControllerReactive::viewDidLayoutSubviews() const {
    return vcRxPlain(controller_, VCEventKind::viewDidLayoutSubviews);
}

rx::Observable<std::shared_ptr<ViewController>> ViewControllerReactive::willMoveToParent() const {
    return vcRxEvents<std::shared_ptr<ViewController>>(controller_, VCEventKind::willMoveToParent,
                                                       [](const ViewControllerEvent& e) { return e.parent; });
}

rx::Observable<std::shared_ptr<ViewController>> ViewControllerReactive::didMoveToParent() const {
    return vcRxEvents<std::shared_ptr<ViewController>>(controller_, VCEventKind::didMoveToParent,
                                                       [](const ViewControllerEvent& e) { return e.parent; });
}

rx::Observable<std::shared_ptr<ViewController>> ViewControllerReactive::willAddChild() const {
    return vcRxEvents<std::shared_ptr<ViewController>>(controller_, VCEventKind::willAddChild,
                                                       [](const ViewControllerEvent& e) { return e.child; });
}

rx::Observable<bool> ViewControllerReactive::isVisible() const {
    std::weak_ptr<ViewController> weak = controller_;
    return rx::Observable<bool>([weak](const rx::Subscriber<bool>& s) {
        auto controller = weak.lock();
        if (!controller) {
            s.onCompleted();
            return;
        }
        // Only `appeared` counts as visible, so a subscription made in another state starts with
        // false. The flag sits behind a shared_ptr because the observer lambda is const and could
        // not change a bool captured by value.
        auto last = std::make_shared<bool>(controller->appearanceState() == AppearanceState::appeared);
        s.onNext(*last);
        // The subscriber may close itself on that first value; then no observer is added.
        if (s.isClosed()) return;
        const std::uint64_t id = controller->addLifecycleObserver([s, last](const ViewControllerEvent& e) {
            if (e.kind == VCEventKind::deallocated) {
                s.onCompleted();
                return;
            }
            // Other event kinds leave `visible` equal to `*last` and send nothing. Subscribed
            // while appeared, a stream sends true, drops a further viewDidAppear, and sends false
            // at viewDidDisappear.
            bool visible = *last;
            if (e.kind == VCEventKind::viewDidAppear) visible = true;
            if (e.kind == VCEventKind::viewDidDisappear) visible = false;
            if (visible == *last) return;
            *last = visible;
            // `*last` already holds the new value here, so an event raised from inside onNext is
            // compared with it and not with the old one.
            s.onNext(visible);
        });
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeLifecycleObserver(id);
        }));
    });
}

rx::Observable<bool> ViewControllerReactive::firstViewWillAppear() const {
    std::weak_ptr<ViewController> weak = controller_;
    return rx::Observable<bool>([weak](const rx::Subscriber<bool>& s) {
        auto controller = weak.lock();
        // A controller that has appeared before and one that is gone are answered alike, with
        // completion and no value.
        if (!controller || controller->hasAppeared()) {
            s.onCompleted();
            return;
        }
        const std::uint64_t id = controller->addLifecycleObserver([s](const ViewControllerEvent& e) {
            if (e.kind == VCEventKind::viewWillAppear) {
                s.onNext(e.animated);
                s.onCompleted();
            } else if (e.kind == VCEventKind::deallocated) {
                s.onCompleted();
            }
        });
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeLifecycleObserver(id);
        }));
    });
}

rx::Observable<std::monostate> ViewControllerReactive::deallocated() const {
    std::weak_ptr<ViewController> weak = controller_;
    return rx::Observable<std::monostate>([weak](const rx::Subscriber<std::monostate>& s) {
        auto controller = weak.lock();
        if (!controller) {
            // A late subscriber still gets the value, so the destruction is reported whether the
            // subscription came before or after it.
            s.onNext(std::monostate{});
            s.onCompleted();
            return;
        }
        const std::uint64_t id = controller->addLifecycleObserver([s](const ViewControllerEvent& e) {
            if (e.kind == VCEventKind::deallocated) {
                s.onNext(std::monostate{});
                s.onCompleted();
            }
        });
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeLifecycleObserver(id);
        }));
    });
}

}  // namespace ui
