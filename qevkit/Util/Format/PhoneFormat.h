#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qev {

// Groups a Korean telephone number while it is typed: the field's whole
// text goes in and comes back with a separator between the groups, chosen
// by the leading characters and the length:
//   02…            2 | 3 or 4 | rest     (3 to 10 characters)
//   0… and 10…13…  3 | 3 or 4 | rest     (4 to 11 characters)
//   1 then 4…9     4 | rest              (5 to 8 characters)
// Outside those lengths, or with any other first character, the text comes
// back without separators. Every call regroups from scratch; letters and
// signs count like digits. Counts and offsets are in characters (grapheme
// clusters). Nothing fails.
//
// One instance serves one field, from one thread: each call rewrites the
// working text.
class PhoneFormat {
public:
    // `appenCharacter` must be exactly one character; anything else throws
    // std::invalid_argument.
    explicit PhoneFormat(std::string appenCharacter);
    virtual ~PhoneFormat() = default;

    // The separator; a change applies from the next call (separators of the
    // old kind already in a text then count as characters).
    virtual std::string appendCharacter() const;
    // Throws std::invalid_argument unless `character` is exactly one character.
    virtual void setAppendCharacter(std::string character);

    // The text regrouped; the result also stays as the working text.
    virtual std::string addCharacter(std::string_view at);
    // The working text without separators (the working text is unchanged).
    virtual std::string getDigitsWithouthCharacter() const;

protected:
    // The working text: the last text handed in, regrouped.
    virtual const std::string& Digits() const { return digits_; }
    virtual void setDigits(std::string digits) { digits_ = std::move(digits); }

private:
    void removeCharacter();
    bool firstIsZero() const;
    bool firstIsOne() const;
    bool secondIsTwo() const;
    bool secondIsZeroThreeIn() const;
    bool getDigitsCountIn(std::size_t lower, std::size_t upper) const;
    void appendCharacter(std::size_t offset);
    bool characterAt(std::size_t offset, std::string_view expected) const;

    std::string appendCharacter_ = " ";
    std::string digits_;
};

// Index operations on text, counting characters from the start.
namespace String {
// The character at `offset`; throws std::out_of_range unless offset < count.
std::string subscript(std::string_view text, std::size_t offset);
// The byte position of the character at `offset` (the text's size at the
// count); throws std::out_of_range past the count.
std::size_t getStringIndex(std::string_view text, std::size_t i);
}  // namespace String

}  // namespace qev
