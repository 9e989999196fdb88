#pragma once

#include <string>
#include <string_view>

namespace qev {

// Whether a typed text has the form of a password, an e-mail address or a
// Korean mobile number. A value names its case and carries the candidate;
// `isValid()` decides afresh on every call. Any text, the empty one
// included, gives true or false.
//
// - password: 6 to 16 characters, each an ASCII letter or digit or one of
//   ! @ # $ % & ? (the whole text must match; case counts).
// - email: an address anywhere in the text (case-insensitive).
// - hp: 01, an optional 0/1/6/7/8/9, an optional hyphen, 3 or 4 digits, an
//   optional hyphen and 4 digits, with nothing before or after (not even a
//   line break).
class Validator {
public:
    enum class Case { password, email, hp };

    static Validator password(std::string text) { return Validator(Case::password, std::move(text)); }
    static Validator email(std::string text) { return Validator(Case::email, std::move(text)); }
    static Validator hp(std::string text) { return Validator(Case::hp, std::move(text)); }

    Case kind() const { return case_; }
    // "password", "email" or "hp".
    std::string caseName() const;
    const std::string& text() const { return text_; }

    // Throws qev::FatalError("Regex not valid") should a pattern not compile.
    bool isValid() const;

    friend bool operator==(const Validator&, const Validator&) = default;

    // The search behind email and hp: true when `pattern` (case-insensitive)
    // matches somewhere in `text`; with `whole`, only a match of the whole
    // text counts. Throws qev::FatalError("Regex not valid") when the
    // pattern does not compile.
    static bool firstMatchExists(std::string_view pattern, std::string_view text, bool whole);

private:
    Validator(Case kind, std::string text) : case_(kind), text_(std::move(text)) {}

    Case case_;
    std::string text_;
};

}  // namespace qev
