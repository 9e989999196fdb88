#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Text.h"

namespace foundation {

// An invalid pattern. The message names the pattern, ICU's reason and the
// offset where compiling stopped.
class RegexError : public Error {
public:
    static constexpr const char* errorDomain = "foundation.Regex";
    RegexError(std::int64_t code, std::string message) : Error(errorDomain, code, std::move(message)) {}
};

struct RegexOptions {
    bool caseInsensitive = false;
    bool allowCommentsAndWhitespace = false;
    bool ignoreMetacharacters = false;  // the pattern is literal text
    bool dotMatchesLineSeparators = false;
    bool anchorsMatchLines = false;  // ^ and $ at every line
};

// A regular expression in ICU syntax, matched over the UTF-16 form of the
// text as the platform does: match ranges count UTF-16 code units. A compiled
// Regex is immutable and may be used from several threads at once.
class Regex {
public:
    using Options = RegexOptions;

    struct Match {
        TextRange range;
        // groups[0] is the whole match; a group that took no part is nullopt.
        std::vector<std::optional<TextRange>> groups;
    };

    // Throws RegexError when the pattern does not compile.
    explicit Regex(std::string_view pattern, Options options = {});

    const std::string& pattern() const { return pattern_; }
    const Options& options() const { return options_; }
    std::size_t numberOfCaptureGroups() const;

    // Searches the whole text, or only `range` (UTF-16; ^ and $ match at its
    // ends). A range past the end throws std::out_of_range.
    std::optional<Match> firstMatch(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text, TextRange range) const;
    std::vector<Match> matches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const { return matches(text).size(); }

    // True when the pattern matches the entire text.
    bool fullMatch(std::string_view text) const;

private:
    struct Compiled;
    std::string pattern_;
    Options options_;
    std::shared_ptr<const Compiled> compiled_;
};

// A full-match test of text against a pattern ("SELF MATCHES pattern"): true
// only when the pattern matches the whole text. Built once, evaluated many
// times; thread safe.
class Predicate {
public:
    // Throws RegexError when the pattern does not compile.
    static Predicate matching(std::string_view pattern, Regex::Options options = {});
    bool evaluate(std::string_view text) const { return regex_.fullMatch(text); }

private:
    explicit Predicate(Regex regex) : regex_(std::move(regex)) {}
    Regex regex_;
};

}  // namespace foundation
