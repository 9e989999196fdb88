#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace foundation {

// Dates as text by a pattern (ICU / Unicode date pattern syntax, as the
// platform's: "yyyy년 MM월 dd일", "yyyy-MM-dd'T'HH:mm:ss"), in a time zone and
// a locale. Always the Gregorian calendar, even when the locale asks for
// another ("ja_JP@calendar=japanese" still writes 2024). A new formatter has
// an empty pattern, the current locale and the current time zone.
//
// Thread safe: every call takes the formatter's lock.
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    std::string dateFormat() const;
    // ICU takes nearly any pattern; letters it does not know write nothing,
    // as on the platform. Should ICU refuse one, throws foundation::Error
    // (domain "foundation.DateFormatter") and keeps the previous pattern.
    void setDateFormat(std::string pattern);

    Locale locale() const;
    void setLocale(const Locale& locale);

    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);

    std::string string(Date date) const;
    // Parses text that the pattern covers entirely; nullopt otherwise.
    std::optional<Date> date(std::string_view text) const;

private:
    struct Impl;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
