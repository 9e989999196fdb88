#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A range of UTF-16 code units, as attributed text and regular-expression
// matches count them.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

struct TextSearchOptions {
    bool caseInsensitive = false;
};

// Helpers on UTF-8 text. Three ways of counting meet here:
// - characters: grapheme clusters, what a person sees as one letter (an emoji
//   with modifiers, a flag, a Hangul syllable written as conjoining jamo);
// - UTF-16 code units: what attributed-text ranges and regex matches count;
// - bytes: offsets into the std::string itself.
//
// Invalid UTF-8 never fails here: each maximal invalid subsequence stands for
// one U+FFFD (one scalar, one UTF-16 unit, one character), as the platform
// decodes it, and byte offsets keep referring to the original bytes. Use
// isValidUTF8 at a boundary where such text should be refused instead.
//
// All functions are thread safe.
class Text {
public:
    static bool isValidUTF8(std::string_view text);
    // The text with each invalid subsequence replaced by U+FFFD.
    static std::string repairingUTF8(std::string_view text);

    // Unicode scalar values, in order.
    static std::u32string scalars(std::string_view text);
    // Appends the UTF-8 form of `scalar`; a surrogate or a value past U+10FFFF
    // appends U+FFFD.
    static void appendScalar(std::string& text, char32_t scalar);
    static std::string fromScalars(std::u32string_view scalars);

    static std::size_t characterCount(std::string_view text);
    static std::size_t utf16Length(std::string_view text);

    // Byte offsets of every character boundary, from 0 to text.size().
    static std::vector<std::size_t> characterBoundaries(std::string_view text);

    // Offset conversions. Each gives nullopt when the offset is past the end
    // or does not fall on a boundary of the unit counted to (a byte offset
    // inside a character, a UTF-16 offset between the halves of a pair).
    static std::optional<std::size_t> utf8OffsetOfCharacter(std::string_view text, std::size_t characterIndex);
    static std::optional<std::size_t> characterIndexOfUtf8(std::string_view text, std::size_t byteOffset);
    static std::optional<std::size_t> utf8OffsetOfUtf16(std::string_view text, std::size_t utf16Offset);
    static std::optional<std::size_t> utf16OffsetOfUtf8(std::string_view text, std::size_t byteOffset);

    // The character at `index`, or nullopt past the end.
    static std::optional<std::string> character(std::string_view text, std::size_t index);
    // The characters in [from, to), or nullopt unless 0 <= from <= to <= count.
    static std::optional<std::string> substring(std::string_view text, std::size_t from, std::size_t to);
    // The text of a UTF-16 range, or nullopt when the range passes the end or
    // splits a surrogate pair.
    static std::optional<std::string> substring(std::string_view text, TextRange utf16Range);
    // `insertion` placed before the character at `characterIndex` (at the end
    // when it equals the count). Throws std::out_of_range past the count.
    static std::string inserting(std::string_view text, std::string_view insertion, std::size_t characterIndex);
    // Every non-overlapping occurrence of `target`, left to right, replaced;
    // an empty target replaces nothing.
    static std::string replacingOccurrences(std::string_view text, std::string_view target,
                                            std::string_view replacement);

    // Canonical composition (NFC), and equality under it: a precomposed
    // syllable equals its conjoining-jamo spelling.
    static std::string nfc(std::string_view text);
    static bool canonicallyEqual(std::string_view a, std::string_view b);

    using SearchOptions = TextSearchOptions;
    // The first occurrence of `search` inside `within` (UTF-16 range; the
    // whole text when absent). Case-insensitive search compares code points
    // after simple case folding. A match never splits a character. An empty
    // search finds nothing. A range past the end throws std::out_of_range.
    static std::optional<TextRange> rangeOf(std::string_view text, std::string_view search, SearchOptions options = {},
                                            std::optional<TextRange> within = std::nullopt);
    // Every occurrence of `search`, left to right and not overlapping: what
    // rangeOf finds searched again and again from the end of the last
    // occurrence, in one pass over the text.
    static std::vector<TextRange> rangesOf(std::string_view text, std::string_view search, SearchOptions options = {});
};

}  // namespace foundation
