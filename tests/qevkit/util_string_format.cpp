/*
 * Checks printf-style formatting driven by a list of typed arguments. Tables pair a format and its
 * arguments with the exact output, first for placeholders that can be filled, then for those that
 * must stay as written, and last with a locale that changes number separators. Another test
 * catches the log output through the shared logger, to show that a failed placeholder is reported
 * without the argument's content.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Util/StringFormat.h"
#include "foundation/Logger.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_string_format_test {

using qev::FormatArguments;
using qev::StringFormat;

// One row of the two tables that format without a locale; the format doubles as the failure
// message.
struct FormatCase {
    const char* format;
    FormatArguments arguments;
    const char* expected;
};

TEST(StringFormat, FillsPlaceholdersFromArgumentsOfTheRightKind) {
    // Integers are handled at 64 bits whatever the length modifier, so %d shows the largest
    // unsigned value in full and %u turns -1 into 18446744073709551615. Precision on text counts
    // characters, not bytes: "%.2s" keeps two Korean syllables.
    const FormatCase cases[] = {
        {"%@ is %d years old", {"Kim", 30}, "Kim is 30 years old"},
        {"%1$@ %2$@ %1$@", {"a", "b"}, "a b a"},
        {"%2$d then %@", {"first", 2}, "2 then first"},  // positions do not move the sequence
        {"100%%", {}, "100%"},
        {"%5.1f|%-4d|%04d|%+d", {3.14159, 7, 42, 5}, "  3.1|7   |0042|+5"},
        {"%x %X %#o", {255, 255, 8}, "ff FF 010"},
        {"%ld %lld %lu %zu", {-5, std::int64_t{1} << 40, 3u, std::size_t{9}}, "-5 1099511627776 3 9"},
        {"%d", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%u", {-1}, "18446744073709551615"},
        {"%d %d", {true, false}, "1 0"},
        {"%c%C", {0xAC00, 0x41}, "가A"},
        {"%.2s|%5@|%-3@|", {"한국어", "ab", "x"}, "한국|   ab|x  |"},
        {"%@ %@ %@", {1.5, true, -3}, "1.5 1 -3"},
        {"%f %.0f %.3e %g", {2, 2.5, 12345.678, 0.0001}, "2.000000 2 1.235e+04 0.0001"},
        {"%s", {"plain text"}, "plain text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringFormat::format(c.format, c.arguments), c.expected) << c.format;
    }
}

TEST(StringFormat, APlaceholderThatCannotBeFilledStaysAsWrittenAndNothingIsReadPastTheArguments) {
    // In "%3$@ %1$@" with one argument, position 3 does not exist and stays, while position 1 is
    // still filled. A surrogate such as 0xD800 is not a character on its own, so %c leaves it
    // alone.
    const FormatCase cases[] = {
        {"%d", {}, "%d"},
        {"%@ and %@", {"x"}, "x and %@"},
        {"%3$@ %1$@", {"a"}, "%3$@ a"},
        {"%d then %@", {"text", "x"}, "%d then x"},  // the mismatched argument is still used up
        {"%c", {-1}, "%c"},
        {"%c", {0xD800}, "%c"},
        {"%n%p", {1, 2}, "%n%p"},
        {"%*d %.*f", {5, 3, 1.0}, "%*d %.*f"},
        {"%99999d|%.5000f", {1, 1.0}, "%99999d|%.5000f"},
        {"50% off", {}, "50% off"},  // "% o" would be octal: with no argument it is left alone
        {"trailing %", {}, "trailing %"},
        {"%k %", {"x"}, "%k %"},
        {"%lld", {}, "%lld"},
        {"", {1}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringFormat::format(c.format, c.arguments), c.expected) << c.format;
    }
}

TEST(StringFormat, ReportsAFailedPlaceholderWithoutItsArguments) {
    std::vector<std::string> lines;
    foundation::Logger::shared().setSink(
        [&](foundation::Logger::Level, std::string_view line) { lines.emplace_back(line); });
    // %d is given text, which makes the placeholder fail and produces the one log line examined
    // below.
    EXPECT_EQ(StringFormat::format("code %d", {"940211-1234567"}), "code %d");
    // The sink refers to the local vector, so it has to be removed before the test returns. Doing
    // it ahead of the ASSERT matters, because a failed ASSERT leaves the function at once.
    foundation::Logger::shared().setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().find("940211"), std::string::npos);
}

TEST(StringFormat, WithALocaleDecimalNumbersTakeItsSeparators) {
    struct LocaleCase {
        const char* locale;
        const char* format;
        FormatArguments arguments;
        const char* expected;
    };
    // German swaps the two separators: 1234567 becomes 1.234.567 and 0.5 becomes 0,5. The exponent
    // form takes the decimal comma as well.
    const LocaleCase cases[] = {
        {"en_US", "%d items, %.2f", {1234567, 1234.5}, "1,234,567 items, 1,234.50"},
        {"de_DE", "%d|%.1f|%e", {1234567, 0.5, 1.5}, "1.234.567|0,5|1,500000e+00"},
        {"ko_KR", "%d개", {1000}, "1,000개"},
        {"de_DE", "%6d|%u", {1234, 5000u}, "  1234|5.000"},  // a width keeps the plain form
        {"de_DE", "%u", {-1}, "18446744073709551615"},
        {"en_US", "%@", {1234}, "1234"},  // objects show their own description
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringFormat::format(c.format, c.arguments, foundation::Locale(c.locale)), c.expected)
            << c.locale << " " << c.format;
    }
}

}  // namespace util_string_format_test
