#pragma once

#include <string>
#include <string_view>

#include "foundation/Date.h"

namespace foundation {

// A time zone by identifier ("Asia/Seoul", "UTC", "GMT+09:00"). The current
// zone stands in for the device setting: the host or a test sets it; by
// default it is the process's zone (TZ). Thread safe.
class TimeZone {
public:
    // Throws foundation::Error (domain "foundation.TimeZone") for an
    // identifier that names no zone.
    explicit TimeZone(std::string_view identifier);

    static TimeZone current();
    static void setCurrent(const TimeZone& zone);

    const std::string& identifier() const { return identifier_; }
    // The zone's offset from UTC at `date`, daylight saving included, in
    // seconds (Seoul: 32400). A date that is not a finite number gives the
    // zone's standard offset.
    int secondsFromGMT(Date date) const;
    bool operator==(const TimeZone&) const = default;

private:
    std::string identifier_;
};

}  // namespace foundation
