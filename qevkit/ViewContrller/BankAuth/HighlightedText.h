#pragma once

#include <optional>
#include <string_view>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"

namespace qev {

// A sentence with one fragment in another colour, the fragment found where
// the sentence's shape puts it: right after `prefix` (the number and the
// translated lead-in, "1. " + "QEV sent "). Ranges count UTF-16 units.
//
// A translation that does not keep that shape (the fragment is not there,
// or the sentence is shorter) gets no highlight instead of a range that
// falls outside the text or colours the wrong words.
namespace HighlightedText {

// Where `fragment` lies when `sentence` has it right after `prefix`'s
// length in UTF-16 units; nullopt otherwise, and for an empty fragment.
std::optional<gfx::TextRange> range(std::string_view sentence, std::string_view prefix, std::string_view fragment);

// `sentence` with `attributes` over the whole text and `highlight` over the
// fragment's range, when there is one.
gfx::AttributedString make(std::string_view sentence, std::string_view prefix, std::string_view fragment,
                           const gfx::TextAttributes& attributes, const gfx::Color& highlight);

}  // namespace HighlightedText

}  // namespace qev
