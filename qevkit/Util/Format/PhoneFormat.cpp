/*
 * Regroups a telephone number from scratch on each call. addCharacter stores the text it is given
 * as the working text, strips the separators, then looks at the first two characters and the
 * length to choose where separators go back in. The helpers share that working text through
 * Digits() and setDigits(), so stripping has to come first: the lengths and offsets tested
 * afterwards count bare characters. The free functions at the end give character-based access to
 * any text.
 */
#include "Util/Format/PhoneFormat.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "foundation/Text.h"

namespace qev {

namespace {

// The constructor and the setter both pass through here, so the stored separator is exactly one
// character. The throw comes before the assignment, which leaves the old separator in place when a
// new one is refused.
std::string phoneFormatCheckedSeparator(std::string character) {
    if (!foundation::Text::isValidUTF8(character) || foundation::Text::characterCount(character) != 1) {
        throw std::invalid_argument("PhoneFormat: the separator must be exactly one character");
    }
    return character;
}

// `text` without any character equal to `separator`.
std::string phoneFormatStripped(std::string_view text, std::string_view separator) {
    std::string out;
    std::vector<std::size_t> bounds = foundation::Text::characterBoundaries(text);
    // Neighbouring boundaries enclose one character, so n characters need n + 1 entries. Writing
    // the test as i + 1 < size keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string_view character = text.substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (character != separator) out += character;
    }
    return out;
}

}  // namespace

PhoneFormat::PhoneFormat(std::string appenCharacter)
    : appendCharacter_(phoneFormatCheckedSeparator(std::move(appenCharacter))) {}

std::string PhoneFormat::appendCharacter() const {
    return appendCharacter_;
}

void PhoneFormat::setAppendCharacter(std::string character) {
    appendCharacter_ = phoneFormatCheckedSeparator(std::move(character));
}

std::string PhoneFormat::addCharacter(std::string_view at) {
    // The text is copied before the working text is replaced, so a view into the working text may
    // be passed in.
    setDigits(std::string(at));
    removeCharacter();
    std::size_t count = foundation::Text::characterCount(Digits());
    if (count < 2) return Digits();

    if (firstIsZero() && secondIsTwo()) {
        // Seoul, 02: 2 | 3 or 4 | 4
        if (getDigitsCountIn(3, 5)) {
            appendCharacter(2);
        } else if (getDigitsCountIn(6, 9)) {
            // Offsets are applied left to right, and the second one counts the separator just
            // inserted: 021234567 becomes "02 1234567", then offset 6 gives "02 123 4567".
            appendCharacter(2);
            appendCharacter(6);
        } else if (getDigitsCountIn(10, 10)) {
            appendCharacter(2);
            appendCharacter(7);
        }
    } else if (firstIsZero() || (firstIsOne() && secondIsZeroThreeIn())) {
        // Other area codes and mobiles: 3 | 3 or 4 | 4
        if (getDigitsCountIn(4, 6)) {
            appendCharacter(3);
        } else if (getDigitsCountIn(7, 10)) {
            appendCharacter(3);
            appendCharacter(7);
        } else if (getDigitsCountIn(11, 11)) {
            // Eleven characters move the second break by one: 01012345678 becomes "010 12345678",
            // then "010 1234 5678".
            appendCharacter(3);
            appendCharacter(8);
        }
    } else if (firstIsOne()) {
        // Nationwide numbers such as 1588: 4 | 4
        if (getDigitsCountIn(5, 8)) appendCharacter(4);
    }
    return Digits();
}

std::string PhoneFormat::getDigitsWithouthCharacter() const {
    return phoneFormatStripped(Digits(), appendCharacter());
}

void PhoneFormat::removeCharacter() {
    setDigits(phoneFormatStripped(Digits(), appendCharacter()));
}

bool PhoneFormat::characterAt(std::size_t offset, std::string_view expected) const {
    auto character = foundation::Text::character(Digits(), offset);
    return character && *character == expected;
}

bool PhoneFormat::firstIsZero() const {
    return characterAt(0, "0");
}

bool PhoneFormat::firstIsOne() const {
    return characterAt(0, "1");
}

bool PhoneFormat::secondIsTwo() const {
    // The largest size_t serves as an open upper bound, so this asks for at least two characters.
    return getDigitsCountIn(2, static_cast<std::size_t>(-1)) && characterAt(1, "2");
}

bool PhoneFormat::secondIsZeroThreeIn() const {
    if (!getDigitsCountIn(2, static_cast<std::size_t>(-1))) return false;
    for (const char* digit : {"0", "1", "2", "3"}) {
        if (characterAt(1, digit)) return true;
    }
    return false;
}

bool PhoneFormat::getDigitsCountIn(std::size_t lower, std::size_t upper) const {
    std::size_t count = foundation::Text::characterCount(Digits());
    return lower <= count && count <= upper;
}

void PhoneFormat::appendCharacter(std::size_t offset) {
    // A separator that joins its neighbours into one character (a combining
    // mark) shortens the count; stay inside the text all the same.
    std::size_t count = foundation::Text::characterCount(Digits());
    setDigits(foundation::Text::inserting(Digits(), appendCharacter(), std::min(offset, count)));
}

namespace String {

std::string subscript(std::string_view text, std::size_t offset) {
    auto character = foundation::Text::character(text, offset);
    if (!character) throw std::out_of_range("String::subscript: offset past the last character");
    return *character;
}

std::size_t getStringIndex(std::string_view text, std::size_t i) {
    auto offset = foundation::Text::utf8OffsetOfCharacter(text, i);
    if (!offset) throw std::out_of_range("String::getStringIndex: offset past the end");
    return *offset;
}

}  // namespace String

}  // namespace qev
