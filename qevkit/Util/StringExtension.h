#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/AttributedString.h"
#include "gfx/Error.h"
#include "gfx/Font.h"

namespace qev {

// A text thrown as an error: it is its own user-facing description.
class StringError : public std::exception {
public:
    explicit StringError(std::string text) : text_(std::move(text)) {}

    const char* what() const noexcept override { return text_.c_str(); }
    // The text itself, never absent (the empty text included).
    const std::string& errorDescription() const { return text_; }
    std::optional<std::string> failureReason() const { return std::nullopt; }
    std::optional<std::string> recoverySuggestion() const { return std::nullopt; }
    std::optional<std::string> helpAnchor() const { return std::nullopt; }

private:
    std::string text_;
};

// Styling every occurrence of a phrase, and measuring text.
//
// Occurrences are found left to right, case-insensitively and without
// overlapping, over the whole text measured in UTF-16 code units (so a
// phrase after an emoji or a combining mark is found as well). An empty or
// absent phrase styles nothing. A new attribute replaces the same key on an
// occurrence; other keys stay.
namespace String {

// A new attributed text of `text`, with `key` set to `value` on every
// occurrence of `of`. Throws gfx::Error when the value does not fit the key.
gfx::AttributedString attributed(std::string_view text, std::string_view of, gfx::AttributeKey key,
                                 const gfx::AttributeValue& value);
// The same with every attribute present in `attrs`.
gfx::AttributedString attributed(std::string_view text, std::string_view of, const gfx::TextAttributes& attrs);

// The height of `text` in `font` wrapped at `width`, rounded up to whole
// points; 0 for the empty text. Always present.
std::optional<double> heightWithConstrainedWidth(std::string_view text, double width, const gfx::Font& font);
// The width of `text` in `font` on unwrapped lines, rounded up to whole
// points. The height does not limit the measure.
double widthWithConstrainedHeight(std::string_view text, double height, const gfx::Font& font);

}  // namespace String

namespace NSMutableAttributedString {

// Styles every occurrence of `of` in the receiver's own text, keeping its
// other attributes; returns the receiver.
gfx::AttributedString& addAttribute(gfx::AttributedString& receiver, std::string_view of, gfx::AttributeKey key,
                                    const gfx::AttributeValue& value);
gfx::AttributedString& addAttribute(gfx::AttributedString& receiver, std::string_view of,
                                    const gfx::TextAttributes& attrs);

}  // namespace NSMutableAttributedString

}  // namespace qev
