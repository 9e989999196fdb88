#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "foundation/Locale.h"

namespace foundation {

// Distances and masses as text for a locale, over ICU's unit preferences:
// the locale decides the unit (metres and kilometres, feet and miles, yards
// in Britain; kilograms, pounds, stones for a person's weight in Britain)
// and the rounding (distances as on road signs). Short unit names ("1.2 km",
// "155 lb"). Thread safe.
class MeasurementFormatter {
public:
    MeasurementFormatter();

    Locale locale() const;
    void setLocale(const Locale& locale);

    // Whether masses are a person's body weight, which some locales give in
    // other units (stones and pounds in Britain).
    bool forPersonMassUse() const;
    void setForPersonMassUse(bool personUse);

    // nullopt for a value that is not finite or when ICU gives no text.
    std::optional<std::string> stringFromMeters(double meters) const;
    std::optional<std::string> stringFromKilograms(double kilograms) const;

private:
    mutable std::mutex mutex_;
    Locale locale_;
    bool personUse_ = false;
};

}  // namespace foundation
