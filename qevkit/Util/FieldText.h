#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qev {

class PhoneFormat;

// What the journeys' number fields keep of what the user types or pastes.
// Counts are in characters (grapheme clusters), as a person sees them.
namespace FieldText {

// The characters of a field's text (0 for none), counted as a person sees
// them: an emoji or a Hangul syllable is one.
std::size_t count(const std::optional<std::string>& text);
// The first `limit` characters of `text`.
std::string prefix(std::string_view text, std::size_t limit);

// The digits of `text` as ASCII, in order: full-width digits (０–９, what
// some keyboards and pastes deliver) become 0–9, everything else (letters,
// signs, blanks, other scripts' digits, emoji, invalid bytes) is dropped.
std::string digits(std::string_view text);
// The first `limit` of those digits.
std::string digits(std::string_view text, std::size_t limit);
// True when `text` holds at least `least` characters and all of them are
// ASCII digits.
bool isDigits(const std::optional<std::string>& text, std::size_t least);

// What a phone field of at most `limit` characters shows for `text`: its
// digits typed one by one, each keystroke cut to `limit` characters and
// regrouped by `format`, as the field does with a typed digit. A pasted
// number therefore shows exactly as the same number typed, a key typed or
// deleted gives what it always gave, and the result holds only digits and
// the format's separator.
std::string phoneText(PhoneFormat& format, std::string_view text, std::size_t limit);

}  // namespace FieldText

}  // namespace qev
