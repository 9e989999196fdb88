#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "gfx/Color.h"
#include "rx/Binder.h"
#include "rx/Disposable.h"
#include "rx/Observable.h"
#include "ui/Control.h"

namespace ui {

// Reactive wrappers of views and controls: streams of their events and
// binders of their properties. A wrapper holds its view weakly; once the
// view is gone its binders do nothing and its streams give nothing more.
// Streams of events carry std::monostate (only that the event happened).
// Everything here is for the main thread: binders apply values there
// (rx::Binder), and events come from touches and edits there.
//
// The toolkit's controls reach theirs through `rx()` (ui/ButtonRx.h,
// ui/TextFieldRx.h, ui/LabelRx.h, ui/SwitchRx.h); any other view or
// control through `ui::reactive(view)`.

// A property a person can change through a control (a field's text, a
// switch's state), readable and writable as a stream.
//
// Reading: each subscriber gets the current value at once, then the value
// after every event of the control that may change it (a user edit, a
// tap). Setting the property in code sends no event, so it reaches
// subscribers only at the next such event, as on the platform.
// Writing: values bound into it (it is an observer) are set on the
// control; errors are reported, completion is ignored.
template <class T>
class ControlProperty {
public:
    using element_type = T;

    ControlProperty(rx::Observable<T> values, rx::Binder<T> sink)
        : values_(std::move(values)), sink_(std::move(sink)) {}

    rx::Observable<T> asObservable() const { return values_; }
    rx::Observer<T> asObserver() const { return sink_.asObserver(); }

    void onNext(const T& value) const { sink_.onNext(value); }
    void onError(rx::Error error) const { sink_.onError(std::move(error)); }
    void onCompleted() const {}

    template <class... Args>
    rx::Disposable subscribe(Args&&... args) const {
        return values_.subscribe(std::forward<Args>(args)...);
    }
    template <class... Targets>
    rx::Disposable bind(const Targets&... targets) const {
        return values_.bind(targets...);
    }

private:
    rx::Observable<T> values_;
    rx::Binder<T> sink_;
};

// A binder that applies `set(view, value)` while the view lives.
template <class T, class V, class Set>
rx::Binder<T> makeViewBinder(std::weak_ptr<V> view, Set set) {
    return rx::Binder<T>([view = std::move(view), set = std::move(set)](const T& value) mutable {
        if (auto strong = view.lock()) set(*strong, value);
    });
}

class ViewReactive {
public:
    explicit ViewReactive(std::weak_ptr<View> view) : view_(std::move(view)) {}

    rx::Binder<bool> isHidden() const;
    rx::Binder<double> alpha() const;
    // Absent clears the background.
    rx::Binder<std::optional<gfx::Color>> backgroundColor() const;
    rx::Binder<bool> isUserInteractionEnabled() const;

    std::shared_ptr<View> base() const { return view_.lock(); }

protected:
    std::weak_ptr<View> view_;
};

class ControlReactive : public ViewReactive {
public:
    explicit ControlReactive(const std::shared_ptr<Control>& control) : ViewReactive(control), control_(control) {}

    rx::Binder<bool> isEnabled() const;
    // The enabled state: the current value on subscription, then the value
    // after every change, also one made in code. Completes at once when the
    // control is gone.
    rx::Observable<bool> enabled() const;
    rx::Binder<bool> isSelected() const;
    // One value for each of `events` the control sends, while subscribed.
    rx::Observable<std::monostate> controlEvent(ControlEvent events) const;

    // A property read with `get` after each of `events` and written with
    // `set` (see ControlProperty).
    template <class T, class C, class Get, class Set>
    static ControlProperty<T> makeControlProperty(const std::weak_ptr<C>& control, ControlEvent events, Get get,
                                                  Set set) {
        std::weak_ptr<C> weak = control;
        rx::Observable<T> values([weak, events, get](const rx::Subscriber<T>& s) {
            auto strong = weak.lock();
            if (!strong) {
                s.onCompleted();
                return;
            }
            s.onNext(get(*strong));
            if (s.isClosed()) return;
            const Control::TargetId id = strong->addAction(
                Control::Action([s, get](Control& sender, ControlEvent) { s.onNext(get(static_cast<C&>(sender))); }),
                events);
            s.add(rx::Disposable::create([weak, id] {
                if (auto c = weak.lock()) c->removeTarget(id);
            }));
        });
        return ControlProperty<T>(std::move(values), makeViewBinder<T>(weak, std::move(set)));
    }

protected:
    std::weak_ptr<Control> control_;
};

// The wrappers of any view or control.
template <class V>
requires std::derived_from<V, View>
auto reactive(const std::shared_ptr<V>& view) {
    if constexpr (std::derived_from<V, Control>) {
        return ControlReactive(std::static_pointer_cast<Control>(view));
    } else {
        return ViewReactive(std::static_pointer_cast<View>(view));
    }
}

}  // namespace ui
