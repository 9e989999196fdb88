/*
 * Counts, converts, cuts, searches and normalises UTF-8 text. Scalars are read by one forward
 * decoder that turns malformed bytes into U+FFFD, and appendScalar is its counterpart for writing.
 * Work on characters starts from a sorted list of byte offsets produced by a per-thread ICU break
 * iterator, so an index into that list is a character index. Search runs on a UTF-16 copy of the
 * text and uses the same boundaries to reject matches that cut a character. Bad positions give
 * nullopt or std::out_of_range, while ICU failures throw Error.
 */
#include "foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "foundation/Error.h"

namespace foundation {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the scalar at `pos` and moves `pos` past it. An invalid sequence
// yields U+FFFD and consumes its maximal subpart (at least one byte), the
// same rule ICU and the platform apply, so offsets agree with theirs.
char32_t textDecodeUtf8(std::string_view s, std::size_t& pos, bool* valid = nullptr) {
    // The first byte is read without a bounds check, so callers must pass a `pos` below s.size(),
    // as the loops in this file do.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        if (valid) *valid = true;
        return b0;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. The
    // narrowed second-byte ranges below do the same for longer forms: 0xE0 and 0xF0 raise the
    // minimum against overlong forms, 0xED lowers the maximum to keep out surrogates, and 0xF4
    // lowers it to stop at U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        if (valid) *valid = false;
        return kReplacementCharacter;
    }
    std::size_t i = pos + 1;
    for (int k = 0; k < need; ++k, ++i) {
        unsigned char min = k == 0 ? lo : 0x80;
        unsigned char max = k == 0 ? hi : 0xBF;
        if (i >= s.size() || byte(i) < min || byte(i) > max) {
            // Stops on the offending byte without consuming it, so it is decoded afresh next time:
            // E2 82 41 gives one U+FFFD for the first two bytes and then 'A'.
            pos = i;
            if (valid) *valid = false;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    if (valid) *valid = true;
    return cp;
}

std::size_t textUtf16Width(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

// Decodes here instead of leaving it to ICU, so malformed bytes become U+FFFD by the same rule as
// everywhere else in this code.
icu::UnicodeString textToUnicodeString(std::string_view s) {
    icu::UnicodeString out;
    for (std::size_t pos = 0; pos < s.size();) out.append(static_cast<UChar32>(textDecodeUtf8(s, pos)));
    return out;
}

std::string textFromUnicodeString(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// ICU break iterators are not thread safe and costly to make: one per thread.
icu::BreakIterator& textCharacterBreaker() {
    // Made on a thread's first use. The iterator holds the text it was last given, so a caller
    // must set its own text before stepping through it.
    thread_local std::unique_ptr<icu::BreakIterator> breaker;
    if (!breaker) {
        UErrorCode status = U_ZERO_ERROR;
        breaker.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !breaker) {
            // Leaves the pointer empty, so the next call on this thread tries again instead of
            // returning an iterator that failed to set up.
            breaker.reset();
            throw Error("foundation.Text", status,
                        std::string("Cannot create a character break iterator: ") + u_errorName(status));
        }
    }
    return *breaker;
}

// Character boundaries of `text` as byte offsets. Walks the text through a
// UTF-8 UText so the break iterator reports byte offsets directly.
std::vector<std::size_t> textBoundaries(std::string_view text) {
    // The list starts with 0 and so is not empty even for empty text; characterCount relies on
    // this. For "e" followed by U+0301 (65 CC 81) the result is {0, 3}: two scalars, one
    // character.
    std::vector<std::size_t> out{0};
    if (text.empty()) return out;
    // Invalid bytes would make ICU's UTF-8 UText and our decoder disagree on
    // offsets; breaking the repaired text keeps them in step.
    bool valid = Text::isValidUTF8(text);
    std::string repaired;
    std::string_view view = text;
    if (!valid) {
        repaired = Text::repairingUTF8(text);
        view = repaired;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, view.data(), static_cast<int64_t>(view.size()), &status);
    icu::BreakIterator& breaker = textCharacterBreaker();
    // ICU calls return at once when handed a failed status, so the single check below covers
    // opening the text as well as setting it.
    breaker.setText(&ut, status);
    if (U_FAILURE(status)) {
        utext_close(&ut);
        throw Error("foundation.Text", status, std::string("Cannot break text: ") + u_errorName(status));
    }
    for (int32_t b = breaker.next(); b != icu::BreakIterator::DONE; b = breaker.next()) {
        out.push_back(static_cast<std::size_t>(b));
    }
    utext_close(&ut);
    if (valid) return out;

    // Map boundaries in the repaired text back to the original bytes: both
    // walk the same scalars, each invalid subpart being three bytes of U+FFFD
    // in the copy.
    std::vector<std::size_t> mapped{0};
    // Both offsets advance one scalar at a time, and a boundary is recorded when `copy` reaches
    // it. For 61 FF 62 the repaired copy has boundaries {0, 1, 4, 5}; decoding moves (original,
    // copy) through (1, 1), (2, 4) and (3, 5), giving {0, 1, 2, 3}.
    std::size_t original = 0, copy = 0, next = 1;
    while (original < text.size() && next < out.size()) {
        char32_t cp = textDecodeUtf8(text, original);
        std::string encoded;
        Text::appendScalar(encoded, cp);
        copy += encoded.size();
        if (copy == out[next]) {
            mapped.push_back(original);
            ++next;
        }
    }
    return mapped;
}

std::optional<std::size_t> textUtf8OffsetOfUtf16(std::string_view text, std::size_t utf16Offset) {
    std::size_t units = 0, pos = 0;
    while (units < utf16Offset && pos < text.size()) units += textUtf16Width(textDecodeUtf8(text, pos));
    // Two cases fail here: the text ran out too early, or the last scalar overshot. Offset 1 in a
    // text starting with U+1F600 jumps from 0 to 2 units, so it falls inside a pair.
    if (units != utf16Offset) return std::nullopt;
    return pos;
}

}  // namespace

bool Text::isValidUTF8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        bool valid = true;
        textDecodeUtf8(text, pos, &valid);
        if (!valid) return false;
    }
    return true;
}

std::string Text::repairingUTF8(std::string_view text) {
    std::string out;
    // Only a first estimate, since a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) appendScalar(out, textDecodeUtf8(text, pos));
    return out;
}

std::u32string Text::scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(textDecodeUtf8(text, pos));
    return out;
}

void Text::appendScalar(std::string& text, char32_t cp) {
    // Replacing unencodable values first means that whatever a caller passes, valid UTF-8 is
    // appended. The branches then split the bits the way the decoder joins them: 0x20AC gives 0xE0
    // | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Text::fromScalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t cp : scalars) appendScalar(out, cp);
    return out;
}

std::size_t Text::characterCount(std::string_view text) {
    // There is one more boundary than there are characters; the leading 0 keeps this from wrapping
    // below zero.
    return textBoundaries(text).size() - 1;
}

std::size_t Text::utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) units += textUtf16Width(textDecodeUtf8(text, pos));
    return units;
}

std::vector<std::size_t> Text::characterBoundaries(std::string_view text) {
    return textBoundaries(text);
}

std::optional<std::size_t> Text::utf8OffsetOfCharacter(std::string_view text, std::size_t characterIndex) {
    auto bounds = textBoundaries(text);
    // An index equal to the character count is accepted and gives the byte size of the text, which
    // is what lets inserting() append at the end.
    if (characterIndex >= bounds.size()) return std::nullopt;
    return bounds[characterIndex];
}

std::optional<std::size_t> Text::characterIndexOfUtf8(std::string_view text, std::size_t byteOffset) {
    auto bounds = textBoundaries(text);
    // The boundaries are in ascending order, as the binary search requires. An offset inside a
    // character finds the next boundary, which differs from it, and so yields nullopt.
    auto it = std::lower_bound(bounds.begin(), bounds.end(), byteOffset);
    if (it == bounds.end() || *it != byteOffset) return std::nullopt;
    return static_cast<std::size_t>(it - bounds.begin());
}

std::optional<std::size_t> Text::utf8OffsetOfUtf16(std::string_view text, std::size_t utf16Offset) {
    return textUtf8OffsetOfUtf16(text, utf16Offset);
}

std::optional<std::size_t> Text::utf16OffsetOfUtf8(std::string_view text, std::size_t byteOffset) {
    std::size_t units = 0, pos = 0;
    while (pos < byteOffset && pos < text.size()) units += textUtf16Width(textDecodeUtf8(text, pos));
    // A byte offset inside a multi-byte scalar is overshot and refused. One between a base letter
    // and its combining accent is accepted, because this counts scalars and not characters.
    if (pos != byteOffset) return std::nullopt;
    return units;
}

std::optional<std::string> Text::character(std::string_view text, std::size_t index) {
    // An index equal to the count asks for an end past the last boundary and gives nullopt. For
    // the largest size_t the addition wraps to 0, and substring refuses it because from > to.
    return substring(text, index, index + 1);
}

std::optional<std::string> Text::substring(std::string_view text, std::size_t from, std::size_t to) {
    if (from > to) return std::nullopt;
    auto bounds = textBoundaries(text);
    // Since from <= to, checking `to` covers both lookups. Equal indexes within the text give an
    // empty string, not nullopt.
    if (to >= bounds.size()) return std::nullopt;
    return std::string(text.substr(bounds[from], bounds[to] - bounds[from]));
}

std::optional<std::string> Text::substring(std::string_view text, TextRange utf16Range) {
    auto start = textUtf8OffsetOfUtf16(text, utf16Range.location);
    if (!start) return std::nullopt;
    // Measures the length from the start just found, which avoids adding location and length. In
    // "a", U+1F600, "b" the range {1, 2} starts at byte 1 and its two units cover four bytes.
    auto rest = text.substr(*start);
    auto length = textUtf8OffsetOfUtf16(rest, utf16Range.length);
    if (!length) return std::nullopt;
    return std::string(rest.substr(0, *length));
}

std::string Text::inserting(std::string_view text, std::string_view insertion, std::size_t characterIndex) {
    auto offset = utf8OffsetOfCharacter(text, characterIndex);
    if (!offset) {
        throw std::out_of_range("Text::inserting: character index " + std::to_string(characterIndex) +
                                " past the end of a text of " + std::to_string(characterCount(text)) + " characters");
    }
    std::string out;
    out.reserve(text.size() + insertion.size());
    out.append(text.substr(0, *offset));
    out.append(insertion);
    out.append(text.substr(*offset));
    return out;
}

std::string Text::replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement) {
    // An empty target would be found at `pos` every time without moving it, and the loop below
    // would not end.
    if (target.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t found = text.find(target, pos);
        if (found == std::string_view::npos) break;
        out.append(text.substr(pos, found - pos));
        out.append(replacement);
        // Continues after the match in the source text, so the replacement is not searched itself:
        // replacing "a" with "aa" ends. The comparison is on plain bytes, without regard to
        // character boundaries.
        pos = found + target.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string Text::nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfcNormalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw Error("foundation.Text", status, std::string("Cannot load NFC data: ") + u_errorName(status));
    }
    icu::UnicodeString source = textToUnicodeString(text);
    // Even text that is already normalised is converted back from the decoded copy, so malformed
    // bytes come out as U+FFFD on this path too.
    if (nfcNormalizer->isNormalized(source, status) && U_SUCCESS(status)) return textFromUnicodeString(source);
    // The check above may have left a failure in `status`, and normalize would do nothing if it
    // were handed one.
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfcNormalizer->normalize(source, status);
    if (U_FAILURE(status)) {
        throw Error("foundation.Text", status, std::string("Cannot normalise text: ") + u_errorName(status));
    }
    return textFromUnicodeString(normalized);
}

bool Text::canonicallyEqual(std::string_view a, std::string_view b) {
    // Identical bytes skip the normalising. Malformed bytes compare as U+FFFD, so a lone 0xFF
    // equals a lone 0xFE.
    return a == b || nfc(a) == nfc(b);
}

namespace {

// The occurrences of `search` inside `within`, left to right and not
// overlapping, at most `most` of them. The text is folded and its
// character boundaries found once, however many are looked for.
std::vector<TextRange> textOccurrences(std::string_view text, std::string_view search, TextSearchOptions options,
                                       std::optional<TextRange> within, std::size_t most) {
    // Code units of the text and of the search, folded when asked. A folded
    // scalar that would change its UTF-16 width keeps its own case, so every
    // offset below is an offset into the original text.
    auto units = [&](std::string_view s) {
        std::u16string out;
        for (std::size_t pos = 0; pos < s.size();) {
            char32_t cp = textDecodeUtf8(s, pos);
            if (options.caseInsensitive) {
                auto folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
                if (textUtf16Width(folded) == textUtf16Width(cp)) cp = folded;
            }
            if (cp >= 0x10000) {
                // 0xD7C0 is 0xD800 less 0x40, which removes the 0x10000 offset in the same step:
                // for U+1F600, 0xD7C0 + 0x7D is 0xD83D, and the low half is 0xDC00 | 0x200 =
                // 0xDE00.
                out += static_cast<char16_t>(0xD7C0 + (cp >> 10));
                out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
            } else {
                out += static_cast<char16_t>(cp);
            }
        }
        return out;
    };
    std::u16string haystack = units(text);
    TextRange window = within.value_or(TextRange{0, haystack.size()});
    // Compares by subtraction because location + length could overflow; the first test keeps the
    // subtraction from wrapping. This comes before the empty-search test, so a bad range throws
    // even when there is nothing to look for.
    if (window.location > haystack.size() || window.length > haystack.size() - window.location) {
        throw std::out_of_range("Text::rangeOf: range {" + std::to_string(window.location) + ", " +
                                std::to_string(window.length) + "} past the end of a text of " +
                                std::to_string(haystack.size()) + " UTF-16 units");
    }
    std::vector<TextRange> found;
    std::u16string needle = units(search);
    if (needle.empty() || needle.size() > window.length) return found;

    // Character boundaries in UTF-16 units, so a match that splits a
    // character (a base letter without its accent) is passed over.
    std::vector<std::size_t> boundaries;
    {
        // `pos` and `units16` carry on from one boundary to the next, so all the conversions
        // together take one walk through the text. The result is ascending, as the binary search
        // below needs.
        std::size_t units16 = 0, pos = 0;
        for (std::size_t b : textBoundaries(text)) {
            while (pos < b && pos < text.size()) units16 += textUtf16Width(textDecodeUtf8(text, pos));
            boundaries.push_back(units16);
        }
    }
    auto isBoundary = [&](std::size_t u) { return std::binary_search(boundaries.begin(), boundaries.end(), u); };

    auto first = haystack.begin() + static_cast<std::ptrdiff_t>(window.location);
    auto last = first + static_cast<std::ptrdiff_t>(window.length);
    for (auto it = first; found.size() < most;) {
        // Bounded by `last`, so a match must lie wholly inside the window. Boundaries come from
        // the whole text, so a window that begins in the middle of a character does not make that
        // point a valid start.
        it = std::search(it, last, needle.begin(), needle.end());
        if (it == last) break;
        auto location = static_cast<std::size_t>(it - haystack.begin());
        if (isBoundary(location) && isBoundary(location + needle.size())) {
            found.push_back(TextRange{location, needle.size()});
            // Resumes after the match, so "aa" in "aaaa" gives {0, 2} and {2, 2} and not the
            // overlapping {1, 2}.
            it += static_cast<std::ptrdiff_t>(needle.size());
        } else {
            // Moves a single unit after a rejected match, since a valid one may overlap it.
            // Searching "e" in "e" plus U+0301 is rejected here because unit 1 is not a boundary.
            ++it;
        }
    }
    return found;
}

}  // namespace

std::optional<TextRange> Text::rangeOf(std::string_view text, std::string_view search, SearchOptions options,
                                       std::optional<TextRange> within) {
    // A limit of one ends the scan at the first accepted match, though the whole text is still
    // folded and split into characters. For repeated searches of one text, rangesOf does that work
    // once.
    const std::vector<TextRange> found = textOccurrences(text, search, options, within, 1);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<TextRange> Text::rangesOf(std::string_view text, std::string_view search, SearchOptions options) {
    // Minus one converts to the largest size_t, which in effect means no limit.
    return textOccurrences(text, search, options, std::nullopt, static_cast<std::size_t>(-1));
}

}  // namespace foundation
