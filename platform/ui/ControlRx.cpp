/*
 * Builds the binders and event streams that wrap a view or control. Binders go through
 * makeViewBinder, which locks the weak pointer anew for each value. Streams do their work per
 * subscription: they lock the control, register a listener on it, and tie the listener's removal
 * to the subscriber's disposable. Neither kind keeps the control alive.
 */
#include "ui/ControlRx.h"

namespace ui {

rx::Binder<bool> ViewReactive::isHidden() const {
    return makeViewBinder<bool>(view_, [](View& v, bool hidden) { v.setHidden(hidden); });
}

rx::Binder<double> ViewReactive::alpha() const {
    return makeViewBinder<double>(view_, [](View& v, double alpha) { v.setAlpha(alpha); });
}

rx::Binder<std::optional<gfx::Color>> ViewReactive::backgroundColor() const {
    return makeViewBinder<std::optional<gfx::Color>>(view_, [](View& v, const std::optional<gfx::Color>& c) {
        v.setBackgroundColor(c.value_or(gfx::Color::clear()));
    });
}

rx::Binder<bool> ViewReactive::isUserInteractionEnabled() const {
    return makeViewBinder<bool>(view_, [](View& v, bool enabled) { v.setUserInteractionEnabled(enabled); });
}

rx::Binder<bool> ControlReactive::isEnabled() const {
    return makeViewBinder<bool>(control_, [](Control& c, bool enabled) { c.setEnabled(enabled); });
}

rx::Binder<bool> ControlReactive::isSelected() const {
    return makeViewBinder<bool>(control_, [](Control& c, bool selected) { c.setSelected(selected); });
}

rx::Observable<bool> ControlReactive::enabled() const {
    std::weak_ptr<Control> weak = control_;
    return rx::Observable<bool>([weak](const rx::Subscriber<bool>& s) {
        auto control = weak.lock();
        if (!control) {
            s.onCompleted();
            return;
        }
        s.onNext(control->isEnabled());
        // A subscriber that wanted only the first value has closed by now, so no observer is
        // registered for it.
        if (s.isClosed()) return;
        const std::uint64_t id = control->addEnabledObserver([s](bool enabled) { s.onNext(enabled); });
        // Captures only the weak pointer and the id, so a subscription disposed after the control
        // is gone finds nothing to remove.
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeEnabledObserver(id);
        }));
    });
}

rx::Observable<std::monostate> ControlReactive::controlEvent(ControlEvent events) const {
    std::weak_ptr<Control> weak = control_;
    return rx::Observable<std::monostate>([weak, events](const rx::Subscriber<std::monostate>& s) {
        auto control = weak.lock();
        if (!control) {
            s.onCompleted();
            return;
        }
        // Control::sendActions runs the entries once per event flag, so a subscription to
        // touchUpInside | valueChanged gets two values when both are sent together.
        const Control::TargetId id =
            control->addAction(Control::Action([s](Control&, ControlEvent) { s.onNext(std::monostate{}); }), events);
        s.add(rx::Disposable::create([weak, id] {
            if (auto c = weak.lock()) c->removeTarget(id);
        }));
    });
}

}  // namespace ui
