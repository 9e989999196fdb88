#pragma once

#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "ui/ControlRx.h"
#include "ui/TextField.h"

namespace ui {

// A text field's reactive wrappers (see ui/ControlRx.h).
class TextFieldReactive : public ControlReactive {
public:
    explicit TextFieldReactive(const std::shared_ptr<TextField>& field) : ControlReactive(field), field_(field) {}

    // The text now and after every editing event (begin, change, end,
    // return) and value change. Text set in code, including through this
    // property, is not echoed. Writing absent clears the field; a value
    // equal to the current text changes nothing.
    ControlProperty<std::optional<std::string>> text() const;
    // The same property as `text`.
    ControlProperty<std::optional<std::string>> value() const { return text(); }
    ControlProperty<std::optional<gfx::AttributedString>> attributedText() const;

private:
    std::weak_ptr<TextField> field_;
};

}  // namespace ui
