/*
 * Compiles a pattern into an ICU object once and runs it over UTF-8 text that each call first
 * converts to UTF-16. Every search makes its own ICU matcher, so the compiled pattern is the only
 * thing searches share and no position carries over from one call to the next. A successful match
 * then goes through one helper, which copies ICU's offsets into ranges that stay usable after the
 * matcher and the converted text are gone.
 */
#include "foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace foundation {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString regexToUnicode(std::string_view text) {
    // Invalid UTF-8 turns into U+FFFD per maximal subpart, as Text counts it.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

Regex::Match regexMatchOf(const icu::RegexMatcher& matcher) {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    int32_t groups = matcher.groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        int32_t start = matcher.start(g, status);
        int32_t end = matcher.end(g, status);
        // ICU gives a start of -1 for a group that took no part: "(a)|(b)" on "xb" yields {1,1},
        // nullopt, {1,1}. The status is reset because ICU calls do nothing once it holds a
        // failure, which would lose the later groups.
        if (U_FAILURE(status) || start < 0) {
            match.groups.emplace_back(std::nullopt);
            status = U_ZERO_ERROR;
            continue;
        }
        match.groups.emplace_back(TextRange{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    }
    match.range = match.groups[0].value_or(TextRange{});
    return match;
}

}  // namespace

Regex::Regex(std::string_view pattern, Options options) : pattern_(pattern), options_(options) {
    // Checked before converting, since the conversion would replace bad bytes with U+FFFD and a
    // different pattern would compile.
    if (!Text::isValidUTF8(pattern))
        throw RegexError(U_INVALID_CHAR_FOUND, "Invalid regular expression: pattern is not valid UTF-8");
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.allowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options.ignoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options.anchorsMatchLines) flags |= UREGEX_MULTILINE;

    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(regexToUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        std::string message = "Invalid regular expression '" + pattern_ + "': " + u_errorName(status);
        if (parseError.offset >= 0) message += " at offset " + std::to_string(parseError.offset);
        throw RegexError(status, message);
    }
    // Reached only once compiling succeeded, so the methods below use compiled_ without a null
    // check.
    compiled_ = std::make_shared<Compiled>(Compiled{std::move(compiled)});
}

std::size_t Regex::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    if (U_FAILURE(status)) return 0;
    return static_cast<std::size_t>(matcher->groupCount());
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    return firstMatch(text, TextRange{0, Text::utf16Length(text)});
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, TextRange range) const {
    icu::UnicodeString input = regexToUnicode(text);
    auto length = static_cast<std::size_t>(input.length());
    // Subtracting after the first test avoids a sum that could wrap. For 5 units, {3,3} throws as
    // 3 > 2, while {5,0} is accepted.
    if (range.location > length || range.length > length - range.location) {
        throw std::out_of_range("Regex::firstMatch: range {" + std::to_string(range.location) + ", " +
                                std::to_string(range.length) + "} past the end of a text of " + std::to_string(length) +
                                " UTF-16 units");
    }
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to `input` without copying it, so the converted text must be a local that
    // outlives it.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) throw RegexError(status, std::string("Cannot match: ") + u_errorName(status));
    // Offsets reported after this still count from the start of the whole text, not of the region.
    matcher->region(static_cast<int32_t>(range.location), static_cast<int32_t>(range.end()), status);
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return regexMatchOf(*matcher);
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const {
    icu::UnicodeString input = regexToUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) throw RegexError(status, std::string("Cannot match: ") + u_errorName(status));
    // After an empty match ICU moves on before searching again, so the loop ends: "x*" on "ab"
    // gives {0,0}, {1,0}, {2,0}.
    std::vector<Match> out;
    while (matcher->find(status) && U_SUCCESS(status)) out.push_back(regexMatchOf(*matcher));
    return out;
}

bool Regex::fullMatch(std::string_view text) const {
    icu::UnicodeString input = regexToUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // Unlike find, this backtracks until the match reaches the end: "a|ab" accepts "ab".
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

Predicate Predicate::matching(std::string_view pattern, Regex::Options options) {
    return Predicate(Regex(pattern, options));
}

}  // namespace foundation
