#pragma once

#include <memory>
#include <variant>

#include "Component/Views/Button/LabelCheckButton.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/Binder.h"
#include "rx/Observable.h"

namespace qev {

// The check row's reactive wrappers. They hold the row weakly (except the
// relay, which is handed out as it is); binders apply their values on the
// main thread.
class LabelCheckButtonReactive {
public:
    explicit LabelCheckButtonReactive(const std::shared_ptr<LabelCheckButton>& row)
        : row_(row), changedSelecting_(row->_isSelectedObservable) {}

    // The selection relay itself: the current selection at once, then every
    // change. A value pushed in from outside reaches its subscribers but
    // does not change the box.
    const ::rx::BehaviorRelay<bool>& changedSelecting() const { return changedSelecting_; }
    // Assigns isSelected (a repeated value does nothing).
    ::rx::Binder<bool> isSelected() const;
    ::rx::Binder<gfx::Color> textColor() const;
    // The arrow's colour (the image is a template).
    ::rx::Binder<gfx::Color> arrowColor() const;
    // One value per tap recognised on the visible arrow's area. Only while
    // subscribed does the area have a recogniser of its own; it never
    // recognises together with another.
    ::rx::Observable<std::monostate> tappedArrow() const;

private:
    std::weak_ptr<LabelCheckButton> row_;
    ::rx::BehaviorRelay<bool> changedSelecting_;
};

}  // namespace qev
