#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Component/ViewController/FocusOnEntry.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/Button.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace qev {

// Keeps the number-pad `field` to its first `maxDigits` ASCII digits, typed
// or pasted (the field shows what is kept), and writes what it keeps to
// `kept`. Holds the field weakly.
void keepDigits(const std::shared_ptr<LineInputTextField>& field, std::size_t maxDigits,
                const ::rx::BehaviorRelay<std::optional<std::string>>& kept, ::rx::DisposeBag& bag);

// The button's enabled state follows `enabled`. Holds the button weakly.
void bindEnabled(const std::shared_ptr<ui::Button>& button, const ::rx::BehaviorRelay<bool>& enabled,
                 ::rx::DisposeBag& bag);

}  // namespace qev
