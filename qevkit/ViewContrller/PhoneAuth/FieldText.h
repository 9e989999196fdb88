#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rx/DisposeBag.h"
#include "ui/ControlRx.h"

namespace qev::FieldText {

// The characters of a field's text (0 for none), counted as a person sees
// them: an emoji or a Hangul syllable is one.
std::size_t count(const std::optional<std::string>& text);
// The first `limit` characters of `text`.
std::string prefix(std::string_view text, std::size_t limit);
// Cuts every text the field gives to its first `limit` characters and writes
// it back; writing produces no new text event, so whoever reads the field
// before this binding hears the text as typed.
void limit(const ui::ControlProperty<std::optional<std::string>>& text, std::size_t limit, ::rx::DisposeBag& bag);

}  // namespace qev::FieldText
