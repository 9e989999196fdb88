#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Util/Format/NumberFormatter.h"
#include "Util/Format/NumberValue.h"
#include "foundation/Locale.h"
#include "foundation/MeasurementFormatter.h"
#include "foundation/NumberFormatter.h"

namespace qev {

// The formatting service behind the number kit: one number formatter,
// reconfigured per request, plus a distance and a mass formatter. A request
// whose style differs from the number formatter's gets a fresh, default
// formatter with that style (earlier settings are gone); a run of requests
// of one style reuses the same formatter. The locale path sets its locale
// on the number and distance formatters, which keep it.
//
// Every operation holds the service's lock while it reconfigures and
// formats, so the shared instance can be used from any thread. Nothing
// fails: where no text comes out, the result is the empty string.
class NumberFormat {
public:
    // The process-wide instance the provider operations use.
    static NumberFormat& sharedInstance();

    NumberFormat();
    virtual ~NumberFormat() = default;
    NumberFormat(const NumberFormat&) = delete;
    NumberFormat& operator=(const NumberFormat&) = delete;

    // The number formatter in use. A formatter set here is used with all
    // its settings for as long as requests ask for its style; nullptr puts
    // a new default formatter in its place.
    virtual std::shared_ptr<foundation::NumberFormatter> nsFormatter() const;
    virtual void setNsFormatter(std::shared_ptr<foundation::NumberFormatter> formatter);

    // A formatter value that honours a locale takes the locale path with the
    // device's current locale; any other goes to defaultLocaleOnlyFormat.
    virtual std::string format(const NumberValue& number, const NumberFormatter& formatter);
    virtual std::string format(const NumberValue& number, const NumberFormatterCustomLocaleAvailable& formatter,
                               const foundation::Locale& locale);
    // Masses, in kilograms, with the mass formatter's own locale; the empty
    // string for every other type.
    virtual std::string defaultLocaleOnlyFormat(const NumberValue& number, const NumberFormatter& formatter);

protected:
    std::recursive_mutex& mutex() const { return mutex_; }

private:
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<foundation::NumberFormatter> nsFormatter_;
    foundation::MeasurementFormatter distanceFormatter_;
    foundation::MeasurementFormatter massFormatter_;
};

// The provider operations of the number types, through the shared service.
template <NumberFormatProvider T>
std::string format(T value, const NumberFormatter& formatter) {
    return NumberFormat::sharedInstance().format(formatNumber(value), formatter);
}

template <NumberFormatProvider T>
std::string format(T value, const NumberFormatterCustomLocaleAvailable& formatter, const foundation::Locale& locale) {
    return NumberFormat::sharedInstance().format(formatNumber(value), formatter, locale);
}

}  // namespace qev
