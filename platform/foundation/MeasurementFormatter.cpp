/*
 * Formats metres and kilograms through ICU, which converts them to the unit the locale prefers for
 * a given usage. The public methods hold the lock while they read the settings and format, so a
 * change of settings waits for a running call.
 */
#include "foundation/MeasurementFormatter.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>

namespace foundation {

namespace {

std::optional<std::string> measurementFormat(const Locale& locale, const icu::MeasureUnit& unit, const char* usage,
                                             double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // LocalizedNumberFormatter is immutable; building one per call keeps the
    // formatter free of shared ICU state.
    auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str()))
                         .unit(unit)
                         .usage(usage)
                         .unitWidth(UNUM_UNIT_WIDTH_SHORT);
    UErrorCode status = U_ZERO_ERROR;
    // Both calls share one status, so a failure in either is caught by the single check below.
    icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// The current locale is read once here; a later Locale::setCurrent does not change this formatter.
MeasurementFormatter::MeasurementFormatter() : locale_(Locale::current()) {}

Locale MeasurementFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return locale_;
}

void MeasurementFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(mutex_);
    locale_ = locale;
}

bool MeasurementFormatter::forPersonMassUse() const {
    std::lock_guard lock(mutex_);
    return personUse_;
}

void MeasurementFormatter::setForPersonMassUse(bool personUse) {
    std::lock_guard lock(mutex_);
    personUse_ = personUse;
}

std::optional<std::string> MeasurementFormatter::stringFromMeters(double meters) const {
    std::lock_guard lock(mutex_);
    return measurementFormat(locale_, icu::MeasureUnit::getMeter(), "road", meters);
}

std::optional<std::string> MeasurementFormatter::stringFromKilograms(double kilograms) const {
    std::lock_guard lock(mutex_);
    return measurementFormat(locale_, icu::MeasureUnit::getKilogram(), personUse_ ? "person" : "default", kilograms);
}

}  // namespace foundation
