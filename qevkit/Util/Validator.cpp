/*
 * Checks a text against the pattern of its case. The password goes through a predicate, while
 * email and hp share the regex search in firstMatchExists, which differs between them only in
 * whether the match must span the text. A pattern that does not compile ends in a FatalError on
 * either path.
 */
#include "Util/Validator.h"

#include "Util/FatalError.h"
#include "foundation/Regex.h"
#include "foundation/Text.h"

namespace qev {

namespace {

constexpr std::string_view validatorPasswordPattern = "[0-9A-Za-z!@#$%&?]{6,16}";
constexpr std::string_view validatorEmailPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}";
// Both hyphens are optional on their own, so 010-1234-5678, 01012345678 and 010-12345678 all
// match.
constexpr std::string_view validatorHpPattern = "^01[016789]?-?[0-9]{3,4}-?[0-9]{4}$";

}  // namespace

std::string Validator::caseName() const {
    switch (case_) {
        case Case::password:
            return "password";
        case Case::email:
            return "email";
        case Case::hp:
            return "hp";
    }
    return {};
}

bool Validator::firstMatchExists(std::string_view pattern, std::string_view text, bool whole) {
    std::optional<foundation::Regex> regex;
    try {
        regex.emplace(pattern, foundation::Regex::Options{.caseInsensitive = true});
    } catch (const foundation::RegexError&) {
        throw FatalError("Regex not valid");
    }
    auto match = regex->firstMatch(text);
    // The range is compared in UTF-16 units, so the text's length is taken in them too. For
    // 010-1234-5678 plus a line break the match covers 13 units of 14, which gives false.
    if (!match) return false;
    // "$" also matches before a final line break; the number must end the text.
    return !whole || (match->range.location == 0 && match->range.length == foundation::Text::utf16Length(text));
}

bool Validator::isValid() const {
    switch (case_) {
        case Case::password:
            try {
                return foundation::Predicate::matching(validatorPasswordPattern).evaluate(text_);
            } catch (const foundation::RegexError&) {
                throw FatalError("Regex not valid");
            }
        case Case::email:
            return firstMatchExists(validatorEmailPattern, text_, false);
        case Case::hp:
            return firstMatchExists(validatorHpPattern, text_, true);
    }
    return false;
}

}  // namespace qev
