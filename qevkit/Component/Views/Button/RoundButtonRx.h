#pragma once

#include <memory>
#include <optional>

#include "Component/Views/Button/RoundButton.h"
#include "gfx/Color.h"
#include "rx/Binder.h"
#include "ui/ButtonRx.h"

namespace qev {

// The rounded button's reactive wrappers: the button's own, plus its title
// colour.
class RoundButtonReactive : public ui::ButtonReactive {
public:
    explicit RoundButtonReactive(const std::shared_ptr<RoundButton>& button)
        : ui::ButtonReactive(button), roundButton_(button) {}

    // A colour becomes the title colour of every state (normal,
    // highlighted, selected, disabled); none is ignored.
    ::rx::Binder<std::optional<gfx::Color>> titleColor() const;

private:
    std::weak_ptr<RoundButton> roundButton_;
};

}  // namespace qev
