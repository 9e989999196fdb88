#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/Views/TextField/LineInputTextField.h"
#include "gfx/AttributedString.h"
#include "rx/Observable.h"
#include "ui/ControlRx.h"

namespace qev {

// The input field's reactive wrappers: each is the inner field's member of
// the same name. They hold the inner field weakly.
class LineInputTextFieldReactive {
public:
    explicit LineInputTextFieldReactive(const std::shared_ptr<LineTextField>& field) : field_(field) {}

    // The typed text after every edit, and a sink for text written in.
    ui::ControlProperty<std::optional<std::string>> text() const;
    ui::ControlProperty<std::optional<std::string>> value() const;
    ui::ControlProperty<std::optional<gfx::AttributedString>> attributedText() const;
    ::rx::Observable<std::monostate> controlEvent(ui::ControlEvent events) const;

private:
    std::weak_ptr<LineTextField> field_;
};

}  // namespace qev
