/*
 * Turns dates into text and back through ICU. A formatter keeps its pattern, locale and zone, and
 * the ICU formatter made from them, behind one lock. Setting the pattern builds the ICU formatter
 * at once, so a refusal is thrown there, while setting the locale or zone only drops it and the
 * next string() or date() builds it again. Builds go through a process-wide store of prototypes
 * whose own lock is taken while the formatter's lock is held, never the other way round.
 */
#include "foundation/DateFormatter.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Error.h"
#include "foundation/RecentlyUsed.h"

namespace foundation {

namespace {

// Formatters made last, by pattern, locale and zone, copied for the next
// formatter with the same settings: making one reads the locale's symbols
// and parses the pattern (a third of a million instructions), a copy does
// neither, and screens make the same few again and again. Never handed out
// themselves, only copied, under the lock.
struct DateFormatterPrototype {
    std::string pattern;
    std::string locale;
    std::string zone;
    std::unique_ptr<const icu::SimpleDateFormat> format;
};

struct DateFormatterPrototypes {
    std::mutex mutex;
    RecentlyUsed<DateFormatterPrototype> kept{16};
};

DateFormatterPrototypes& dateFormatterPrototypes() {
    // Never destroyed, so a formatter used while the process exits still finds it.
    static auto* prototypes = new DateFormatterPrototypes;
    return *prototypes;
}

}  // namespace

struct DateFormatter::Impl {
    std::string pattern;
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::current();
    // Null until first needed and after a change of locale or zone; otherwise it matches the three
    // settings above.
    std::unique_ptr<icu::SimpleDateFormat> format;

    // Builds a formatter for the settings, or throws. The calendar keyword
    // of the locale is overridden and the calendar replaced, so eras, years
    // and months are always Gregorian.
    static std::unique_ptr<icu::SimpleDateFormat> make(const std::string& pattern, const Locale& locale,
                                                       const TimeZone& zone) {
        DateFormatterPrototypes& prototypes = dateFormatterPrototypes();
        const std::string localeId = locale.identifier();
        const std::string zoneId = zone.identifier();
        {
            std::lock_guard lock(prototypes.mutex);
            if (const DateFormatterPrototype* kept = prototypes.kept.find([&](const DateFormatterPrototype& p) {
                    return p.pattern == pattern && p.locale == localeId && p.zone == zoneId;
                })) {
                // A failed clone comes back null and falls through to a fresh build.
                if (std::unique_ptr<icu::SimpleDateFormat> copy(kept->format->clone()); copy) return copy;
            }
        }
        // Built without the prototypes' lock, so other formatters need not wait for it; two
        // threads that miss together each build their own.
        std::unique_ptr<icu::SimpleDateFormat> format = makeAfresh(pattern, locale, zone);
        // The original becomes the prototype and the caller gets the copy, so formatting never
        // touches a kept one. If cloning fails, the caller gets the original and nothing is kept.
        std::unique_ptr<icu::SimpleDateFormat> copy(format->clone());
        if (!copy) return format;
        std::lock_guard lock(prototypes.mutex);
        prototypes.kept.keep({pattern, localeId, zoneId, std::move(format)});
        return copy;
    }

    static std::unique_ptr<icu::SimpleDateFormat> makeAfresh(const std::string& pattern, const Locale& locale,
                                                             const TimeZone& zone) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale(locale.identifier().c_str());
        icuLocale.setKeywordValue("calendar", "gregorian", status);
        // ICU calls do nothing when handed a failed status, so a keyword that could not be set
        // must not reach the constructor below. The calendar is replaced further down in either
        // case.
        status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
        if (U_FAILURE(status)) {
            throw Error("foundation.DateFormatter", status,
                        "Invalid date pattern '" + pattern + "': " + u_errorName(status));
        }
        // An identifier ICU does not know gives a zone that behaves as GMT. The calendar made next
        // takes ownership of the zone.
        icu::TimeZone* icuZone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier()));
        auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone, icuLocale, status);
        if (U_FAILURE(status)) {
            throw Error("foundation.DateFormatter", status,
                        std::string("Cannot make a Gregorian calendar: ") + u_errorName(status));
        }
        format->adoptCalendar(calendar.release());
        // Must follow adoptCalendar, because leniency is also set on the calendar held at that
        // moment. Strict parsing refuses "2024-02-30" for "yyyy-MM-dd" instead of rolling it over
        // to 1 March.
        format->setLenient(false);
        return format;
    }

    icu::SimpleDateFormat& formatter() {
        if (!format) format = make(pattern, locale, zone);
        return *format;
    }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying impl_ needs the complete Impl.
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(mutex_);
    return impl_->pattern;
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    // Built before anything is assigned, so a throw leaves the old pattern and its formatter in
    // place together.
    auto format = Impl::make(pattern, impl_->locale, impl_->zone);
    impl_->pattern = std::move(pattern);
    impl_->format = std::move(format);
}

Locale DateFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return impl_->locale;
}

void DateFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(mutex_);
    impl_->locale = locale;
    impl_->format.reset();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(mutex_);
    return impl_->zone;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(mutex_);
    impl_->zone = zone;
    impl_->format.reset();
}

std::string DateFormatter::string(Date date) const {
    std::lock_guard lock(mutex_);
    icu::UnicodeString out;
    // ICU counts milliseconds where Date counts seconds: 1.5 becomes 1500.
    impl_->formatter().format(static_cast<UDate>(date.timeIntervalSince1970 * 1000.0), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    std::lock_guard lock(mutex_);
    icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate parsed = impl_->formatter().parse(input, position);
    // Both positions count UTF-16 units. With "yyyy-MM-dd", "2024-01-02x" stops at index 10 of 11
    // and is refused, as trailing text is not covered by the pattern.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    if (!std::isfinite(parsed)) return std::nullopt;
    return Date{parsed / 1000.0};
}

}  // namespace foundation
