/*
 * Fills printf-style placeholders from a list of typed arguments, with locale-aware numbers on
 * request. Literal text is copied through; at each percent sign the parser reads one placeholder
 * and a filler turns it into text, with the conversion letter choosing the text, integer,
 * character or floating-point path. The filler counts the arguments taken in order, so one filler
 * must serve the whole format from left to right. A placeholder that cannot be read or filled
 * stays in the output as written, and each kind of failure is logged once after the scan.
 */
#include "Util/StringFormat.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "foundation/Logger.h"
#include "foundation/NumberFormatter.h"
#include "foundation/Text.h"

namespace qev {

namespace {

// Largest width or precision accepted. It bounds the padding a short format can ask for and keeps
// both values well inside the int range printf works with.
constexpr std::size_t stringFormatMaximumWidth = 4096;

std::string stringFormatShortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One parsed placeholder.
struct StringFormatPlaceholder {
    std::size_t position = 0;  // 1-based; 0: the next argument in order
    std::string flags;
    std::optional<std::size_t> width;
    std::optional<std::size_t> precision;
    char conversion = 0;
};

// The order matters: the failures are collected in a std::set, so their warnings come out in the
// order declared here.
enum class StringFormatFailure { none, missingArgument, wrongKind, unsupported };

// printf into a string with a format built here from checked parts only.
template <typename T>
std::string stringFormatPrintf(const std::string& placeholder, T value) {
    // The first call only measures. snprintf also writes a terminating null, so a 3-character
    // result needs a buffer of 4, which is then cut back to 3. An encoding error gives the empty
    // text.
    int needed = std::snprintf(nullptr, 0, placeholder.c_str(), value);
    if (needed < 0) return {};
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), placeholder.c_str(), value);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

// Rebuilds the placeholder without its position. Flags "-", width 8 and precision 2 with an empty
// length and 'f' give "%-8.2f".
std::string stringFormatCFormat(const StringFormatPlaceholder& placeholder, std::string_view length, char conversion) {
    std::string out = "%";
    for (char flag : placeholder.flags) {
        if (flag != '\'') out += flag;  // grouping is the locale's business, below
    }
    if (placeholder.width) out += std::to_string(*placeholder.width);
    if (placeholder.precision) out += "." + std::to_string(*placeholder.precision);
    out += length;
    out += conversion;
    return out;
}

// Pads or cuts text to a width and precision counted in characters.
std::string stringFormatText(std::string text, const StringFormatPlaceholder& placeholder) {
    // The cut comes before the padding: width 5 and precision 2 turn "abc" into "ab", then into
    // three spaces and "ab". Only the '-' flag has an effect here; a '0' flag still pads with
    // spaces.
    if (placeholder.precision) {
        std::size_t count = foundation::Text::characterCount(text);
        // The comparison keeps the requested range inside the text, which the dereference relies
        // on.
        if (*placeholder.precision < count) text = *foundation::Text::substring(text, 0, *placeholder.precision);
    }
    if (placeholder.width) {
        std::size_t count = foundation::Text::characterCount(text);
        if (count < *placeholder.width) {
            std::string pad(*placeholder.width - count, ' ');
            text = placeholder.flags.find('-') != std::string::npos ? text + pad : pad + text;
        }
    }
    return text;
}

std::string stringFormatDecimalSeparator(const foundation::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale(locale.identifier().c_str()), status);
    // Falls back to the point printf writes, in which case the caller replaces nothing.
    if (U_FAILURE(status)) return ".";
    std::string out;
    symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(out);
    return out.empty() ? "." : out;
}

std::optional<std::string> stringFormatLocalized(double value, int fractionDigits, const foundation::Locale& locale) {
    foundation::NumberFormatter formatter;
    formatter.setNumberStyle(foundation::NumberFormatter::Style::decimal);
    formatter.setLocale(locale);
    // Equal minimum and maximum fix the number of fraction digits, as a printf precision does: 2
    // asks for two digits even for a whole number.
    formatter.setMinimumFractionDigits(fractionDigits);
    formatter.setMaximumFractionDigits(fractionDigits);
    return formatter.string(value);
}

template <typename Integer>
std::optional<std::string> stringFormatLocalizedInteger(Integer value, const foundation::Locale& locale) {
    foundation::NumberFormatter formatter;
    formatter.setNumberStyle(foundation::NumberFormatter::Style::decimal);
    formatter.setLocale(locale);
    formatter.setMaximumFractionDigits(0);
    return formatter.string(value);
}

// Lives for one format call. It keeps references to the arguments and the locale, so both must
// outlive it.
class StringFormatFiller {
public:
    StringFormatFiller(const FormatArguments& arguments, const std::optional<foundation::Locale>& locale)
        : arguments_(arguments), locale_(locale) {}

    // The text for one placeholder, or nullopt (with the reason) when it
    // cannot be filled.
    std::optional<std::string> fill(const StringFormatPlaceholder& placeholder, StringFormatFailure& failure) {
        // A numbered placeholder leaves the counter alone: in "%2$@ %@" the second placeholder
        // takes the first argument. The counter moves on even if the argument then turns out to be
        // of the wrong kind, so later placeholders keep their own arguments.
        std::size_t index = placeholder.position ? placeholder.position - 1 : next_++;
        if (index >= arguments_.size()) {
            failure = StringFormatFailure::missingArgument;
            return std::nullopt;
        }
        const FormatArgument::Storage& value = arguments_[index].value();
        switch (placeholder.conversion) {
            case '@':
            case 's':
            case 'S':
                // Each kind of argument has a description, so a text conversion fails only when
                // the argument is missing.
                return stringFormatText(arguments_[index].description(), placeholder);
            case 'd':
            case 'i':
            case 'D':
            case 'u':
            case 'U':
            case 'x':
            case 'X':
            case 'o':
            case 'O':
                return integer(placeholder, value, failure);
            case 'c':
            case 'C':
                return character(placeholder, value, failure);
            // The parser admits only known letters, so what arrives here is one of f, F, e, E, g,
            // G, a or A.
            default:
                return floating(placeholder, value, failure);
        }
    }

private:
    // Only a bare placeholder goes to the locale's number formatter. A flag or a width needs the
    // printf path, which knows how to apply them.
    bool plain(const StringFormatPlaceholder& placeholder) const {
        return locale_ && placeholder.flags.empty() && !placeholder.width;
    }

    std::optional<std::string> integer(const StringFormatPlaceholder& placeholder, const FormatArgument::Storage& value,
                                       StringFormatFailure& failure) const {
        char conversion = placeholder.conversion;
        // The capital forms differ from the small ones only in the C argument size, and each value
        // is passed as a long long here. 'X' stays as it is because it selects capital hex digits.
        if (conversion == 'D') conversion = 'd';
        if (conversion == 'U') conversion = 'u';
        if (conversion == 'O') conversion = 'o';
        bool isSigned = conversion == 'd' || conversion == 'i';
        std::optional<std::int64_t> signedValue;
        std::optional<std::uint64_t> unsignedValue;
        if (auto v = std::get_if<std::int64_t>(&value)) {
            signedValue = *v;
        } else if (auto u = std::get_if<std::uint64_t>(&value)) {
            unsignedValue = *u;
        } else if (auto b = std::get_if<bool>(&value)) {
            signedValue = *b ? 1 : 0;
        } else {
            // A double or a text is refused rather than converted, so "%d" with 2.5 stays "%d" in
            // the output.
            failure = StringFormatFailure::wrongKind;
            return std::nullopt;
        }
        // A negative value under an unsigned conversion must skip the localized path, which would
        // print it with a minus sign instead of its two's complement.
        bool negativeUnsigned = !isSigned && signedValue && *signedValue < 0;
        bool decimal = isSigned || conversion == 'u';
        if (decimal && !negativeUnsigned && plain(placeholder) && !placeholder.precision) {
            auto text = signedValue ? stringFormatLocalizedInteger(*signedValue, *locale_)
                                    : stringFormatLocalizedInteger(*unsignedValue, *locale_);
            // When the formatter has no answer, the printf path below still prints the number.
            if (text) return text;
        }
        // A value prints as itself: a signed placeholder with a large
        // unsigned value shows that value, an unsigned placeholder with a
        // negative one its 64-bit two's complement, as the platform does.
        if (signedValue && (isSigned || *signedValue >= 0)) {
            if (!isSigned)
                return stringFormatPrintf(stringFormatCFormat(placeholder, "ll", conversion),
                                          static_cast<unsigned long long>(*signedValue));
            return stringFormatPrintf(stringFormatCFormat(placeholder, "ll", conversion),
                                      static_cast<long long>(*signedValue));
        }
        // Two cases are left: an unsigned value, or a negative one under an unsigned conversion,
        // where -1 with 'x' becomes ffffffffffffffff. Using 'u' for a signed conversion prints
        // 18446744073709551615 as itself and not as -1.
        std::uint64_t bits = signedValue ? static_cast<std::uint64_t>(*signedValue) : *unsignedValue;
        return stringFormatPrintf(stringFormatCFormat(placeholder, "ll", isSigned ? 'u' : conversion),
                                  static_cast<unsigned long long>(bits));
    }

    std::optional<std::string> character(const StringFormatPlaceholder& placeholder,
                                         const FormatArgument::Storage& value, StringFormatFailure& failure) const {
        std::optional<std::uint64_t> scalar;
        if (auto v = std::get_if<std::int64_t>(&value); v && *v >= 0) scalar = static_cast<std::uint64_t>(*v);
        if (auto u = std::get_if<std::uint64_t>(&value)) scalar = *u;
        // Accepts Unicode scalar values only: up to 0x10FFFF and outside the surrogate range,
        // which has no valid UTF-8 form. A negative number, bool, double or text leaves the scalar
        // unset and fails here too.
        if (!scalar || *scalar > 0x10FFFF || (*scalar >= 0xD800 && *scalar <= 0xDFFF)) {
            failure = StringFormatFailure::wrongKind;
            return std::nullopt;
        }
        std::string text;
        foundation::Text::appendScalar(text, static_cast<char32_t>(*scalar));
        // A precision would cut the character: "%.0c" would print nothing. Only the width is kept.
        StringFormatPlaceholder unbounded = placeholder;
        unbounded.precision.reset();
        return stringFormatText(text, unbounded);
    }

    std::optional<std::string> floating(const StringFormatPlaceholder& placeholder,
                                        const FormatArgument::Storage& value, StringFormatFailure& failure) const {
        double number = 0;
        if (auto d = std::get_if<double>(&value)) {
            number = *d;
        } else if (auto v = std::get_if<std::int64_t>(&value)) {
            // Beyond 2^53 a double cannot hold each integer, so 9007199254740993 prints as
            // 9007199254740992.
            number = static_cast<double>(*v);
        } else if (auto u = std::get_if<std::uint64_t>(&value)) {
            number = static_cast<double>(*u);
        } else if (auto b = std::get_if<bool>(&value)) {
            number = *b ? 1 : 0;
        } else {
            failure = StringFormatFailure::wrongKind;
            return std::nullopt;
        }
        // The exponent, general and hex forms, infinities and NaN go to printf even with a locale.
        // The default of 6 fraction digits matches printf's own.
        if (plain(placeholder) && (placeholder.conversion == 'f' || placeholder.conversion == 'F') &&
            std::isfinite(number)) {
            if (auto text =
                    stringFormatLocalized(number, static_cast<int>(placeholder.precision.value_or(6)), *locale_))
                return text;
        }
        std::string text = stringFormatPrintf(stringFormatCFormat(placeholder, "", placeholder.conversion), number);
        if (locale_) {
            std::string separator = stringFormatDecimalSeparator(*locale_);
            // printf output has at most one point, so replacing them all changes just the decimal
            // separator: with a comma locale "1.5e+00" becomes "1,5e+00". This relies on printf
            // writing a point, as it does in the C numeric locale.
            if (separator != ".") text = foundation::Text::replacingOccurrences(text, ".", separator);
        }
        return text;
    }

    const FormatArguments& arguments_;
    const std::optional<foundation::Locale>& locale_;
    std::size_t next_ = 0;
};

bool stringFormatIsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal count; nullopt when it is larger than the allowed width.
std::optional<std::size_t> stringFormatCount(std::string_view text, std::size_t& pos) {
    std::size_t value = 0;
    bool tooLarge = false;
    while (pos < text.size() && stringFormatIsDigit(text[pos])) {
        value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
        if (value > stringFormatMaximumWidth) tooLarge = true;
        // Pinning the value stops it from overflowing while the remaining digits are still
        // consumed, so the caller keeps the whole number in the output.
        if (tooLarge) value = stringFormatMaximumWidth + 1;
        ++pos;
    }
    if (tooLarge) return std::nullopt;
    // No digits at all give 0, so "%.f" means precision 0, as in C.
    return value;
}

// Parses the placeholder that starts at `pos` (just after its '%'). On
// success `pos` is past the conversion; on failure past the characters that
// were read, and the reason is set.
std::optional<StringFormatPlaceholder> stringFormatParse(std::string_view text, std::size_t& pos,
                                                         StringFormatFailure& failure) {
    StringFormatPlaceholder placeholder;
    // Set up front so that each early return below reports it; cleared only once the conversion is
    // accepted.
    failure = StringFormatFailure::unsupported;
    // A position: digits followed by '$'.
    {
        // Looks ahead without moving `pos`, since digits with no '$' after them are a width:
        // "%12d" is read again below, while "%2$05d" gives position 2, flag '0' and width 5. A
        // leading 0 is left to the flags, which also keeps position 0 free to mean "next in
        // order".
        std::size_t look = pos;
        if (look < text.size() && text[look] >= '1' && text[look] <= '9') {
            std::size_t value = 0;
            while (look < text.size() && stringFormatIsDigit(text[look]) && value <= stringFormatMaximumWidth) {
                value = value * 10 + static_cast<std::size_t>(text[look] - '0');
                ++look;
            }
            if (look < text.size() && text[look] == '$') {
                placeholder.position = value;
                pos = look + 1;
            }
        }
    }
    while (pos < text.size() && std::string_view("-+ #0'").find(text[pos]) != std::string_view::npos) {
        if (placeholder.flags.find(text[pos]) == std::string::npos) placeholder.flags += text[pos];
        ++pos;
    }
    // A width or precision taken from an argument is not supported. Stepping past the '*' puts it
    // in the text that is kept, and the rest of the placeholder follows as literal text.
    if (pos < text.size() && text[pos] == '*') {
        ++pos;
        return std::nullopt;
    }
    // The flag loop has already taken any leading zeros, so a width read here is at least 1.
    if (pos < text.size() && stringFormatIsDigit(text[pos])) {
        auto width = stringFormatCount(text, pos);
        if (!width) return std::nullopt;
        placeholder.width = width;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (pos < text.size() && text[pos] == '*') {
            ++pos;
            return std::nullopt;
        }
        auto precision = stringFormatCount(text, pos);
        if (!precision) return std::nullopt;
        placeholder.precision = precision;
    }
    while (pos < text.size() && std::string_view("hlqLzjt").find(text[pos]) != std::string_view::npos) ++pos;
    // The length modifiers just skipped have no effect, because the argument carries its own type.
    // A format that ends here, such as "100%", is kept as it is.
    if (pos >= text.size()) return std::nullopt;
    // Advances before the check so that a refused character stays in the output. A literal percent
    // sign has to be doubled: "50% of" reads as a space flag with the conversion 'o' and takes an
    // argument.
    char conversion = text[pos++];
    if (std::string_view("@sSdiDuUxXoOcCfFeEgGaA").find(conversion) == std::string_view::npos) return std::nullopt;
    placeholder.conversion = conversion;
    failure = StringFormatFailure::none;
    return placeholder;
}

const char* stringFormatFailureText(StringFormatFailure failure) {
    switch (failure) {
        case StringFormatFailure::missingArgument:
            return "a placeholder has no argument";
        case StringFormatFailure::wrongKind:
            return "a placeholder does not fit its argument";
        case StringFormatFailure::unsupported:
            return "a placeholder is not supported";
        case StringFormatFailure::none:
            break;
    }
    return "";
}

}  // namespace

std::string FormatArgument::description() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "1" : "0";
            } else if constexpr (std::is_same_v<T, double>) {
                // Shortest form, so 2.5 reads "2.5", where std::to_string would give "2.500000".
                return stringFormatShortest(v);
            } else {
                return std::to_string(v);
            }
        },
        value_);
}

std::string StringFormat::format(std::string_view format, const FormatArguments& arguments,
                                 const std::optional<foundation::Locale>& locale) {
    std::string out;
    out.reserve(format.size());
    StringFormatFiller filler(arguments, locale);
    std::set<StringFormatFailure> failures;
    std::size_t pos = 0;
    while (pos < format.size()) {
        std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        // Handled before parsing, so "%%" takes no argument. With anything in between, as in
        // "%5%", the parser refuses it and it is kept as written.
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        pos = percent + 1;
        StringFormatFailure failure = StringFormatFailure::none;
        auto placeholder = stringFormatParse(format, pos, failure);
        std::optional<std::string> filled;
        if (placeholder) filled = filler.fill(*placeholder, failure);
        if (filled) {
            out += *filled;
        } else {
            // Copies from the percent sign to where the parser stopped. `pos` is at least one past
            // the sign by then, so the loop moves forward even on a failure.
            out.append(format.substr(percent, pos - percent));
            failures.insert(failure);
        }
    }
    for (StringFormatFailure failure : failures) {
        foundation::Logger::shared().warning(std::string("StringFormat: ") + stringFormatFailureText(failure) +
                                             "; it is kept as written");
    }
    return out;
}

}  // namespace qev
