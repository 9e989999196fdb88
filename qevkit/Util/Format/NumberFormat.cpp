/*
 * Formats numbers as decimals, currency amounts, ordinals, words, distances or masses by steering
 * stateful platform formatters. The two-argument call sends a request down the locale path or the
 * mass path by the dynamic type of the formatter value. The locale path settles the style first,
 * then the locale, then the details of the type, because a change of style replaces the number
 * formatter and everything set on it.
 */
#include "Util/Format/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace qev {

namespace {

constexpr char numberFormatBitcoinSymbol[] = "Ƀ";

// The text of the number formatter for a number of any kind; whole numbers
// keep every digit.
std::optional<std::string> numberFormatText(const foundation::NumberFormatter& formatter, const NumberValue& number) {
    // Whole numbers are tried as signed, then as unsigned for those above INT64_MAX. Going through
    // double would round large ones: 9007199254740993 would become 9007199254740992.
    if (!std::holds_alternative<float>(number.value()) && !std::holds_alternative<double>(number.value())) {
        if (auto s = number.signedValue()) return formatter.string(*s);
        if (auto u = number.unsignedValue()) return formatter.string(*u);
    }
    return formatter.string(number.doubleValue());
}

std::optional<int> numberFormatDecimalDigits(const std::string& modifier) {
    int value = 0;
    auto result = std::from_chars(modifier.data(), modifier.data() + modifier.size(), value);
    // Both tests are needed: from_chars stops at the first character it cannot use, so "2x" parses
    // as 2 without an error but ends short of the text.
    if (result.ec != std::errc() || result.ptr != modifier.data() + modifier.size()) return std::nullopt;
    return value;
}

}  // namespace

NumberFormat& NumberFormat::sharedInstance() {
    static NumberFormat* instance = new NumberFormat();  // never destroyed
    return *instance;
}

NumberFormat::NumberFormat() : nsFormatter_(std::make_shared<foundation::NumberFormatter>()) {}

std::shared_ptr<foundation::NumberFormatter> NumberFormat::nsFormatter() const {
    // The lock covers copying the pointer, not what the caller later does with the shared
    // formatter.
    std::lock_guard lock(mutex_);
    return nsFormatter_;
}

void NumberFormat::setNsFormatter(std::shared_ptr<foundation::NumberFormatter> formatter) {
    std::lock_guard lock(mutex_);
    // Replacing null keeps the member non-null, which the locale path relies on when it
    // dereferences it unchecked.
    nsFormatter_ = formatter ? std::move(formatter) : std::make_shared<foundation::NumberFormatter>();
}

std::string NumberFormat::format(const NumberValue& number, const NumberFormatter& formatter) {
    // The mutex has to be recursive, as the calls below lock it again on the same thread.
    std::lock_guard lock(mutex_);
    if (auto withLocale = dynamic_cast<const NumberFormatterCustomLocaleAvailable*>(&formatter)) {
        return format(number, *withLocale, foundation::Locale::current());
    }
    return defaultLocaleOnlyFormat(number, formatter);
}

std::string NumberFormat::format(const NumberValue& number, const NumberFormatterCustomLocaleAvailable& formatter,
                                 const foundation::Locale& locale) {
    std::lock_guard lock(mutex_);
    // A value without a style, such as General::distance, leaves the number formatter in place.
    // Decimals::two after a currency request gets a new formatter; Decimals::three after that
    // reuses it and overwrites the digit limits.
    if (auto style = formatter.style(); style && *style != nsFormatter_->numberStyle()) {
        nsFormatter_ = std::make_shared<foundation::NumberFormatter>();
        nsFormatter_->setNumberStyle(*style);
    }
    nsFormatter_->setLocale(locale);
    distanceFormatter_.setLocale(locale);

    std::optional<std::string> text;
    std::string modifier = formatter.modifier();
    switch (formatter.type()) {
        case NumberFormatterType::decimal:
            if (auto digits = numberFormatDecimalDigits(modifier)) {
                nsFormatter_->setMaximumFractionDigits(*digits);
                nsFormatter_->setMinimumFractionDigits(*digits);
            }
            text = numberFormatText(*nsFormatter_, number);
            break;
        case NumberFormatterType::currency:
            nsFormatter_->setCurrencyCode(modifier);
            if (nsFormatter_->currencyCode() == "BTC") {
                nsFormatter_->setCurrencySymbol(std::string(numberFormatBitcoinSymbol));
            } else {
                // Currency requests in a row share a formatter, so the symbol a BTC request set
                // must be taken back before the next currency is shown.
                nsFormatter_->setCurrencySymbol(std::nullopt);
            }
            text = numberFormatText(*nsFormatter_, number);
            break;
        case NumberFormatterType::general:
            if (modifier == NumberFormatterOrdinalKey) {
                // Rounds towards negative infinity: 2.9 becomes 2 and -2.5 becomes -3.
                text = nsFormatter_->string(std::floor(number.doubleValue()));
            } else if (modifier == NumberFormatterSpellOutKey) {
                text = numberFormatText(*nsFormatter_, number);
            } else if (modifier == NumberFormatterDistanceKey) {
                // NaN, or an integer a double cannot hold exactly, leaves the text unset and so
                // gives the empty string.
                if (auto meters = number.exactDoubleValue()) text = distanceFormatter_.stringFromMeters(*meters);
            }
            break;
        case NumberFormatterType::mass:
            break;
    }
    return text.value_or("");
}

std::string NumberFormat::defaultLocaleOnlyFormat(const NumberValue& number, const NumberFormatter& formatter) {
    std::lock_guard lock(mutex_);
    if (formatter.type() != NumberFormatterType::mass) return "";
    massFormatter_.setForPersonMassUse(formatter.modifier() == MassFormatterPersonKey);
    return massFormatter_.stringFromKilograms(number.doubleValue()).value_or("");
}

}  // namespace qev
