/*
 * Formats numbers as locale text through ICU, keeping the settings apart from the ICU formatter
 * made from them. The setters store a value under the lock and discard the built formatter; the
 * next string call builds a new one, and later calls reuse it until a setting changes again. A
 * build that fails is remembered in the same way, so it is not retried until then. The private
 * Impl takes no lock itself and relies on the public methods holding mutex_ around each use.
 */
#include "foundation/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>

namespace foundation {

namespace {

// ICU refuses fraction digits outside 0...999; the platform clamps.
std::optional<int> numberClampDigits(std::optional<int> digits) {
    // Unset stays unset, which keeps the style's own digits; a set value is pulled into range, so
    // 1200 becomes 999 and -1 becomes 0.
    if (!digits) return digits;
    return std::clamp(*digits, 0, 999);
}

}  // namespace

// Holds the settings and the formatter cached from them. Its methods do not lock, so they may run
// only while the owner holds mutex_.
struct NumberFormatter::Impl {
    Style style = Style::none;
    Locale locale = Locale::current();
    std::optional<int> minimumFractionDigits;
    std::optional<int> maximumFractionDigits;
    std::optional<bool> grouping;
    std::string currencyCode;
    // Optional because an empty symbol is a setting of its own, different from no setting.
    std::optional<std::string> currencySymbol;

    // Built from the settings on first use after a change.
    std::unique_ptr<icu::NumberFormat> format;
    // Set while no usable formatter could be built from the current settings, so that further
    // calls return at once instead of asking ICU again.
    bool formatFailed = false;

    // Must follow a change to any setting above: otherwise build() would go on returning the
    // formatter with the old settings, or the failure they caused.
    void invalidate() {
        format.reset();
        formatFailed = false;
    }

    // A code that was set is returned as it is, without a check; otherwise ICU names the currency
    // of the locale, and the result is empty when it has none.
    std::string effectiveCurrencyCode() const {
        if (!currencyCode.empty()) return currencyCode;
        UChar buffer[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ucurr_forLocale(locale.identifier().c_str(), buffer, 8, &status);
        // ICU reports the length it needs even when that exceeds the buffer, so the length is
        // checked before that many units are read.
        if (U_FAILURE(status) || length <= 0 || length > 8) return "";
        std::string out;
        icu::UnicodeString(buffer, length).toUTF8String(out);
        return out;
    }

    icu::NumberFormat* build() {
        if (format) return format.get();
        if (formatFailed) return nullptr;
        // Assumes failure up front, so each early return below leaves it recorded; the two
        // successful exits clear it.
        formatFailed = true;
        icu::Locale icuLocale(locale.identifier().c_str());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> made;
        switch (style) {
            case Style::spellOut:
                made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icuLocale, status);
                break;
            case Style::ordinal:
                made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_ORDINAL, icuLocale, status);
                break;
            // No style starts as a decimal format and is cut down to ungrouped whole numbers
            // further on.
            case Style::none:
            case Style::decimal:
                made.reset(icu::NumberFormat::createInstance(icuLocale, UNUM_DECIMAL, status));
                break;
            case Style::currency:
                made.reset(icu::NumberFormat::createInstance(icuLocale, UNUM_CURRENCY, status));
                break;
            case Style::percent:
                made.reset(icu::NumberFormat::createInstance(icuLocale, UNUM_PERCENT, status));
                break;
        }
        if (U_FAILURE(status) || !made) return nullptr;

        // Rule-based formats are finished here, before the currency, digit and grouping settings,
        // which are not applied to them.
        if (style == Style::spellOut || style == Style::ordinal) {
            format = std::move(made);
            formatFailed = false;
            return format.get();
        }
        // These are only defaults: they come before the caller's settings, so a maximum of 2 set
        // on this style still shows up to two fraction digits.
        if (style == Style::none) {
            made->setMaximumFractionDigits(0);
            made->setGroupingUsed(false);
        }
        // An empty code leaves the currency ICU chose for the locale. Setting a currency also
        // brings in that currency's fraction digits, so it has to come before the caller's digits
        // are applied below.
        if (style == Style::currency && !currencyCode.empty()) {
            icu::UnicodeString code = icu::UnicodeString::fromUTF8(currencyCode);
            // The length is in UTF-16 units, and ICU expects a three-letter code here; anything
            // else makes the build fail.
            if (code.length() != 3) return nullptr;
            made->setCurrency(code.getTerminatedBuffer(), status);
            if (U_FAILURE(status)) return nullptr;
        }
        if (style == Style::currency && currencySymbol) {
            // The symbol can be replaced only on a DecimalFormat; any other kind of format keeps
            // its own. The symbols come back read-only, so a copy is changed and handed back.
            auto* decimal = dynamic_cast<icu::DecimalFormat*>(made.get());
            if (decimal) {
                icu::DecimalFormatSymbols symbols(*decimal->getDecimalFormatSymbols());
                symbols.setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol,
                                  icu::UnicodeString::fromUTF8(*currencySymbol));
                decimal->setDecimalFormatSymbols(symbols);
            }
        }
        // The setters keep minimum <= maximum, so maximum then minimum ends
        // with both as set (ICU moves the other bound of the style's default).
        if (maximumFractionDigits) made->setMaximumFractionDigits(*maximumFractionDigits);
        if (minimumFractionDigits) made->setMinimumFractionDigits(*minimumFractionDigits);
        if (grouping) made->setGroupingUsed(*grouping);
        // Cached only once fully configured, so a half-configured formatter is never reused.
        format = std::move(made);
        formatFailed = false;
        return format.get();
    }

    // Shared by the string overloads, since Formattable carries the number's type. Gives nullopt
    // both when no formatter can be built and when ICU fails to format this number.
    std::optional<std::string> render(const icu::Formattable& number) {
        icu::NumberFormat* f = build();
        if (!f) return std::nullopt;
        icu::UnicodeString out;
        UErrorCode status = U_ZERO_ERROR;
        f->format(number, out, status);
        if (U_FAILURE(status)) return std::nullopt;
        std::string text;
        out.toUTF8String(text);
        return text;
    }
};

NumberFormatter::NumberFormatter() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
NumberFormatter::~NumberFormatter() = default;

NumberFormatter::Style NumberFormatter::numberStyle() const {
    std::lock_guard lock(mutex_);
    return impl_->style;
}

void NumberFormatter::setNumberStyle(Style style) {
    std::lock_guard lock(mutex_);
    impl_->style = style;
    impl_->invalidate();
}

Locale NumberFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return impl_->locale;
}

void NumberFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(mutex_);
    impl_->locale = locale;
    impl_->invalidate();
}

std::optional<int> NumberFormatter::minimumFractionDigits() const {
    std::lock_guard lock(mutex_);
    return impl_->minimumFractionDigits;
}

void NumberFormatter::setMinimumFractionDigits(std::optional<int> digits) {
    std::lock_guard lock(mutex_);
    // Clamped before the comparison, so that the stored bounds are the ones compared.
    digits = numberClampDigits(digits);
    impl_->minimumFractionDigits = digits;
    // Keeps minimum <= maximum when both are set: with a maximum of 2, a minimum of 4 raises the
    // maximum to 4. An unset maximum stays unset.
    if (digits && impl_->maximumFractionDigits && *impl_->maximumFractionDigits < *digits) {
        impl_->maximumFractionDigits = digits;
    }
    impl_->invalidate();
}

std::optional<int> NumberFormatter::maximumFractionDigits() const {
    std::lock_guard lock(mutex_);
    return impl_->maximumFractionDigits;
}

void NumberFormatter::setMaximumFractionDigits(std::optional<int> digits) {
    std::lock_guard lock(mutex_);
    digits = numberClampDigits(digits);
    impl_->maximumFractionDigits = digits;
    // The same rule from the other side: with a minimum of 4, a maximum of 2 lowers the minimum to
    // 2.
    if (digits && impl_->minimumFractionDigits && *impl_->minimumFractionDigits > *digits) {
        impl_->minimumFractionDigits = digits;
    }
    impl_->invalidate();
}

std::optional<bool> NumberFormatter::usesGroupingSeparator() const {
    std::lock_guard lock(mutex_);
    return impl_->grouping;
}

void NumberFormatter::setUsesGroupingSeparator(std::optional<bool> uses) {
    std::lock_guard lock(mutex_);
    impl_->grouping = uses;
    impl_->invalidate();
}

std::string NumberFormatter::currencyCode() const {
    std::lock_guard lock(mutex_);
    // Worked out at each call, so without a code of its own the answer follows the locale.
    return impl_->effectiveCurrencyCode();
}

void NumberFormatter::setCurrencyCode(std::string code) {
    std::lock_guard lock(mutex_);
    impl_->currencyCode = std::move(code);
    impl_->invalidate();
}

std::string NumberFormatter::currencySymbol() const {
    std::lock_guard lock(mutex_);
    // A replacement symbol wins whatever the style or currency is; otherwise the symbol is looked
    // up for the code in effect.
    if (impl_->currencySymbol) return *impl_->currencySymbol;
    icu::UnicodeString code = icu::UnicodeString::fromUTF8(impl_->effectiveCurrencyCode());
    if (code.length() != 3) return "";
    UBool isChoiceFormat = false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The text returned belongs to ICU: it is copied out below and must not be freed.
    const UChar* name = ucurr_getName(code.getTerminatedBuffer(), impl_->locale.identifier().c_str(), UCURR_SYMBOL_NAME,
                                      &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name) return "";
    std::string out;
    icu::UnicodeString(name, length).toUTF8String(out);
    return out;
}

void NumberFormatter::setCurrencySymbol(std::optional<std::string> symbol) {
    std::lock_guard lock(mutex_);
    impl_->currencySymbol = std::move(symbol);
    impl_->invalidate();
}

std::optional<std::string> NumberFormatter::string(double value) const {
    std::lock_guard lock(mutex_);
    // Although this method is const, render() may build and cache the formatter behind impl_,
    // which is why even formatting needs the lock.
    return impl_->render(icu::Formattable(value));
}

std::optional<std::string> NumberFormatter::string(std::int64_t value) const {
    std::lock_guard lock(mutex_);
    return impl_->render(icu::Formattable(static_cast<int64_t>(value)));
}

std::optional<std::string> NumberFormatter::string(std::uint64_t value) const {
    std::lock_guard lock(mutex_);
    // Values up to 9223372036854775807 fit the signed type; one more would turn negative in the
    // cast, so it takes the text route below.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return impl_->render(icu::Formattable(static_cast<int64_t>(value)));
    }
    // Past the signed range: hand ICU the exact decimal digits.
    std::string digits = std::to_string(value);
    UErrorCode status = U_ZERO_ERROR;
    icu::Formattable number(icu::StringPiece(digits), status);
    if (U_FAILURE(status)) return std::nullopt;
    return impl_->render(number);
}

}  // namespace foundation
