/*
 * Reduces text typed or pasted into number fields to what a field may hold, measuring lengths in
 * whole characters and picking digits scalar by scalar. The phone path builds on the other
 * helpers: it extracts the digits first, then passes them one at a time through the cut and the
 * caller's format object, whose working text changes along the way.
 */
#include "Util/FieldText.h"

#include <utility>

#include "Util/Format/PhoneFormat.h"
#include "foundation/Text.h"

namespace qev::FieldText {

std::size_t count(const std::optional<std::string>& text) {
    return text ? foundation::Text::characterCount(*text) : 0;
}

std::string prefix(std::string_view text, std::size_t limit) {
    const auto n = foundation::Text::characterCount(text);
    if (n <= limit) return std::string(text);
    return foundation::Text::substring(text, 0, limit).value_or(std::string());
}

std::string digits(std::string_view text) {
    std::string out;
    for (const char32_t c : foundation::Text::scalars(text)) {
        if (c >= U'0' && c <= U'9') {
            out.push_back(static_cast<char>(c));
        } else if (c >= U'\uFF10' && c <= U'\uFF19') {
            // The offset from U+FF10 is the digit's value: U+FF15 gives 5, stored as '5'.
            out.push_back(static_cast<char>('0' + (c - U'\uFF10')));
        }
    }
    return out;
}

std::string digits(std::string_view text, std::size_t limit) {
    std::string out = digits(text);
    // Each kept digit is one ASCII byte, so this cut by bytes cannot split a character.
    if (out.size() > limit) out.resize(limit);
    return out;
}

// With `least` at 0 an empty text passes but an absent one does not.
bool isDigits(const std::optional<std::string>& text, std::size_t least) {
    if (!text || text->size() < least) return false;
    for (const char c : *text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string phoneText(PhoneFormat& format, std::string_view text, std::size_t limit) {
    std::string shown;
    for (const char digit : digits(text)) {
        std::string typed = shown;
        typed.push_back(digit);
        std::string next = format.addCharacter(prefix(typed, limit));
        // Once a digit is cut off the field is full: every later one would
        // be cut the same way.
        if (next == shown) break;
        shown = std::move(next);
    }
    // Leaves the format's working text at what the field shows.
    return format.addCharacter(shown);
}

}  // namespace qev::FieldText
