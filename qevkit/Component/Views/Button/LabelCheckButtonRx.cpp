/*
 * Builds the check row's binders and arrow-tap stream from the row's setter and subviews. A
 * selection value goes through setIsSelected, so it animates and publishes like a tap, while
 * colours go straight to the row's private views. Every wrapper works from a weak reference.
 */
#include "Component/Views/Button/LabelCheckButtonRx.h"

#include "rx/Map.h"
#include "ui/ControlRx.h"
#include "ui/GestureRx.h"

namespace qev {

LabelCheckButtonReactive LabelCheckButton::rx() {
    // shared_from_this needs a shared_ptr to own the row already, so rx() cannot be called from
    // the row's constructor.
    return LabelCheckButtonReactive(std::static_pointer_cast<LabelCheckButton>(shared_from_this()));
}

::rx::Binder<bool> LabelCheckButtonReactive::isSelected() const {
    return ui::makeViewBinder<bool>(row_, [](LabelCheckButton& row, bool selected) { row.setIsSelected(selected); });
}

::rx::Binder<gfx::Color> LabelCheckButtonReactive::textColor() const {
    return ui::makeViewBinder<gfx::Color>(
        row_, [](LabelCheckButton& row, const gfx::Color& color) { row._label->setTextColor(color); });
}

::rx::Binder<gfx::Color> LabelCheckButtonReactive::arrowColor() const {
    return ui::makeViewBinder<gfx::Color>(
        row_, [](LabelCheckButton& row, const gfx::Color& color) { row._arrowImageView->setTintColor(color); });
}

::rx::Observable<std::monostate> LabelCheckButtonReactive::tappedArrow() const {
    auto row = row_.lock();
    // The row is looked up when the stream is requested, not at subscription.
    if (!row) return ::rx::Observable<std::monostate>();
    return ui::tapGesture(row->_arrowWrappingView, ui::SimultaneousRecognitionPolicy::never) |
           ::rx::map([](const std::shared_ptr<ui::TapGestureRecognizer>&) { return std::monostate{}; });
}

}  // namespace qev
