#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "foundation/Locale.h"

namespace qev {

namespace {

constexpr const char* kPattern = "yyyy년 MM월 dd일";

std::shared_ptr<foundation::DateFormatter> makeTermDateFormatter(const foundation::TimeZone& zone) {
    auto formatter = std::make_shared<foundation::DateFormatter>();
    // A fixed-format locale, so that a device set to, say, Arabic or Thai
    // digits still writes 2024, not its own numerals. Set before the
    // pattern, which makes the formatter: made in the device's locale first,
    // it would be made for nothing.
    formatter->setLocale(foundation::Locale("en_US_POSIX"));
    formatter->setTimeZone(zone);
    formatter->setDateFormat(kPattern);
    return formatter;
}

// The day of `date` in `zone` as the pattern writes it, or none outside the
// years where the formatter's calendar is the proleptic Gregorian one
// computed here (it switches to the Julian calendar before October 1582) and
// where "yyyy" is four digits.
std::optional<std::string> termDateText(foundation::Date date, const foundation::TimeZone& zone) {
    const double seconds = date.timeIntervalSince1970;
    // Far beyond the years written here, and within what 64 bits count.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) return std::nullopt;
    constexpr double kMillisecondsPerDay = 86400000.0;
    const double local = seconds * 1000.0 + double(zone.secondsFromGMT(date)) * 1000.0;
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian
    // calendar in 400-year eras of 146 097 days, years starting in March).
    const auto days = static_cast<std::int64_t>(std::floor(local / kMillisecondsPerDay));
    const std::int64_t shifted = days + 719468;  // from 0000-03-01
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1583 || year > 9999) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d년 %02d월 %02d일", int(year), int(month), int(day));
    return std::string(text);
}

}  // namespace

TermDateFormatterTransform::TermDateFormatterTransform()
    : TermDateFormatterTransform(foundation::TimeZone::current()) {}

TermDateFormatterTransform::TermDateFormatterTransform(foundation::TimeZone zone)
    : DateFormatterTransform([zone] { return makeTermDateFormatter(zone); }), zone_(std::move(zone)) {}

std::optional<std::string> TermDateFormatterTransform::transformToJSON(
    const std::optional<foundation::Date>& value) const {
    if (!value) return std::nullopt;
    if (auto text = termDateText(*value, zone_)) return text;
    return DateFormatterTransform::transformToJSON(value);
}

}  // namespace qev
