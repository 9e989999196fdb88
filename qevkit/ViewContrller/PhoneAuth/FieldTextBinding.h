#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Util/FieldText.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/ControlRx.h"

namespace qev::FieldText {

// Keeps what `kept` makes of every text the user gives the field, writing
// it back when it differs (writing sends no new event), and tells `heard`
// the kept text: whoever listens to `heard` hears what the field shows,
// never the edit before it was cut. An empty field (no text) is passed on
// as it is.
void keep(const ui::ControlProperty<std::optional<std::string>>& text,
          std::function<std::string(std::string_view)> kept,
          const ::rx::BehaviorRelay<std::optional<std::string>>& heard, ::rx::DisposeBag& bag);

}  // namespace qev::FieldText
