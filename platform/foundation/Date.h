#pragma once

#include <compare>

namespace foundation {

// A point in calendar time: seconds since 1970-01-01 00:00:00 UTC. Used for
// values that name a day or an instant (plist dates, formatted dates), never
// for timing; time-based work reads the main queue's clock instead.
struct Date {
    double timeIntervalSince1970 = 0.0;

    static Date fromTimeIntervalSince1970(double seconds) { return Date{seconds}; }

    // The platform's reference date, 2001-01-01 00:00:00 UTC, which property
    // lists count from.
    static constexpr double referenceDateOffset = 978307200.0;
    double timeIntervalSinceReferenceDate() const { return timeIntervalSince1970 - referenceDateOffset; }
    static Date fromTimeIntervalSinceReferenceDate(double seconds) { return Date{seconds + referenceDateOffset}; }

    auto operator<=>(const Date&) const = default;
};

}  // namespace foundation
