#pragma once

#include <memory>

#include "Component/Views/SelectableView.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// The selectable tile's reactive wrappers.
class SelectableViewReactive {
public:
    explicit SelectableViewReactive(const std::shared_ptr<SelectableView>& tile) : isSelected_(tile->_isSelected) {}

    // The selected state itself, false at first: a tap sets it to true
    // (again, when it already is); the owner reads it, follows it, or sets
    // it back to false.
    const ::rx::BehaviorRelay<bool>& isSelected() const { return isSelected_; }

private:
    ::rx::BehaviorRelay<bool> isSelected_;
};

}  // namespace qev
