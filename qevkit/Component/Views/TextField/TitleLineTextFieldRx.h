#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/Views/TextField/TitleLineTextField.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "rx/Binder.h"
#include "rx/Observable.h"
#include "ui/ControlRx.h"

namespace qev {

// The titled row's reactive wrappers. They hold the row weakly; binders
// apply their values on the main thread.
class TitleLineTextFieldReactive {
public:
    explicit TitleLineTextFieldReactive(const std::shared_ptr<TitleLineTextField>& row) : row_(row) {}

    // The inner field's text and attributed text, two ways.
    ui::ControlProperty<std::optional<std::string>> text() const;
    ui::ControlProperty<std::optional<std::string>> value() const;
    ui::ControlProperty<std::optional<gfx::AttributedString>> attributedText() const;
    ::rx::Binder<std::optional<gfx::AttributedString>> attributedPlaceholder() const;
    // None gives back the platform's default colour (the label colour, or
    // the inherited tint for the arrow).
    ::rx::Binder<std::optional<gfx::Color>> titleColor() const;
    ::rx::Binder<std::optional<gfx::Color>> textColor() const;
    // Through the inner field's own member: paints its line directly.
    ::rx::Binder<std::optional<gfx::Color>> bottomLineColor() const;
    ::rx::Binder<std::optional<gfx::Color>> iconColor() const;
    ::rx::Observable<std::monostate> controlEvent(ui::ControlEvent events) const;
    // A text becomes the error text on the line and springs the line in
    // flush with the field; none slides the line out, keeping its text.
    ::rx::Binder<std::optional<std::string>> errorMeesage() const;
    // Only a change does something: true shakes the row and springs the
    // line in; false slides it out.
    ::rx::Binder<bool> isWrong() const;
    // One value per tap recognised anywhere on the row (a disabled field
    // lets its taps through to the row). Its recogniser never recognises
    // together with another.
    ::rx::Observable<std::monostate> tap() const;

private:
    std::shared_ptr<LineTextField> field() const;

    std::weak_ptr<TitleLineTextField> row_;
};

}  // namespace qev
