/*
 * Checks zone identifiers against ICU and computes offsets from them, keeping nothing but the
 * identifier text between calls. An override set through setCurrent lives in a function-local
 * static guarded by one mutex, and current() prefers it to ICU's default zone. Equality compares
 * identifier text, so two names for the same offset are different zones.
 */
#include "foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/Error.h"

namespace foundation {

namespace {

std::mutex& timeZoneMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<TimeZone>& timeZoneCurrentSetting() {
    static std::optional<TimeZone> current;
    return current;
}

}  // namespace

TimeZone::TimeZone(std::string_view identifier) {
    icu::UnicodeString id =
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    icu::UnicodeString resolved;
    if (zone) zone->getID(resolved);
    // ICU does not fail on an unknown name but returns a zone whose ID is the unknown-zone
    // constant, so the ID has to be compared as well.
    if (!zone || resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        throw Error("foundation.TimeZone", 1, "Unknown time zone '" + std::string(identifier) + "'");
    }
    identifier_ = std::string(identifier);
}

TimeZone TimeZone::current() {
    {
        std::lock_guard lock(timeZoneMutex());
        if (timeZoneCurrentSetting()) return *timeZoneCurrentSetting();
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    if (zone) zone->getID(id);
    std::string name;
    id.toUTF8String(name);
    if (name.empty() || name == UCAL_UNKNOWN_ZONE_ID) name = "UTC";
    return TimeZone(name);
}

int TimeZone::secondsFromGMT(Date date) const {
    // Made by its identifier again rather than kept: a zone is a small
    // value, and an offset is asked for rarely.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier_)));
    if (!std::isfinite(date.timeIntervalSince1970)) return zone->getRawOffset() / 1000;
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says the date is UTC, not local time. Offsets come back in milliseconds: New York
    // in summer gives raw -18000000 and daylight 3600000, so the result is -14400.
    zone->getOffset(date.timeIntervalSince1970 * 1000.0, false, raw, daylight, status);
    if (U_FAILURE(status)) return zone->getRawOffset() / 1000;
    return (raw + daylight) / 1000;
}

void TimeZone::setCurrent(const TimeZone& zone) {
    std::lock_guard lock(timeZoneMutex());
    timeZoneCurrentSetting() = zone;
}

}  // namespace foundation
