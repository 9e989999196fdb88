/*
 * Builds the button's reactive wrapper and its tap stream, in which each recognised gesture is
 * reduced to an empty value.
 */
#include "Component/Views/Button/CustomerServiceCenterButtonRx.h"

#include "rx/Map.h"
#include "ui/GestureRx.h"

namespace qev {

// Needs a button already owned by a shared_ptr, as make() provides; otherwise shared_from_this
// throws.
CustomerServiceCenterButtonReactive CustomerServiceCenterButton::rx() {
    return CustomerServiceCenterButtonReactive(
        std::static_pointer_cast<CustomerServiceCenterButton>(shared_from_this()));
}

::rx::Observable<std::monostate> CustomerServiceCenterButtonReactive::tap() const {
    // The wrapper does not keep the button alive, so the button may be gone by now.
    auto button = button_.lock();
    if (!button) return ::rx::Observable<std::monostate>();
    return ui::tapGesture(button, ui::SimultaneousRecognitionPolicy::never) |
           ::rx::map([](const std::shared_ptr<ui::TapGestureRecognizer>&) { return std::monostate{}; });
}

}  // namespace qev
