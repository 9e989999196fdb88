/*
 * Declares the label-specific binders that sit on top of the ones every view offers.
 */
#pragma once

#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "ui/ControlRx.h"
#include "ui/Label.h"

namespace ui {

// A label's reactive wrappers (see ui/ControlRx.h).
class LabelReactive : public ViewReactive {
public:
    explicit LabelReactive(const std::shared_ptr<Label>& label) : ViewReactive(label), label_(label) {}

    rx::Binder<std::optional<std::string>> text() const;
    rx::Binder<std::optional<gfx::AttributedString>> attributedText() const;

private:
    // Weak: this reference does not keep the label alive.
    std::weak_ptr<Label> label_;
};

}  // namespace ui
