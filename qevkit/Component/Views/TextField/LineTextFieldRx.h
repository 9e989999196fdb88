#pragma once

#include <memory>
#include <optional>

#include "Component/Views/TextField/LineTextField.h"
#include "gfx/Color.h"
#include "rx/Binder.h"
#include "ui/TextFieldRx.h"

namespace qev {

// The underlined field's reactive wrappers: the text field's own, plus the
// colour of its line.
class LineTextFieldReactive : public ui::TextFieldReactive {
public:
    explicit LineTextFieldReactive(const std::shared_ptr<LineTextField>& field)
        : ui::TextFieldReactive(field), lineField_(field) {}

    // Paints the line directly, leaving the field's bottomLineColor as it
    // is; none clears the line.
    ::rx::Binder<std::optional<gfx::Color>> bottomLineColor() const;

private:
    std::weak_ptr<LineTextField> lineField_;
};

}  // namespace qev
