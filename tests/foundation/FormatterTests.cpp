/*
 * Checks that numbers, measurements, dates and language names are written as the locale in use
 * demands, and that dates are read back strictly. A formatter keeps its settings between calls, so
 * within a test each expectation builds on the setters before it, and their order matters. Text
 * comes back as an optional that is empty when the input or settings allow none, whereas an
 * unknown time zone throws. The current locale and the preferred languages belong to the whole
 * process, so tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateFormatter.h"
#include "foundation/Error.h"
#include "foundation/Locale.h"
#include "foundation/MeasurementFormatter.h"
#include "foundation/NumberFormatter.h"
#include "foundation/TimeZone.h"

namespace {

using foundation::DateFormatter;
using foundation::Locale;
using foundation::NumberFormatter;
using foundation::TimeZone;

TEST(NumberFormatterTest, CurrencyFollowsLocaleCodeAndSymbolOverride) {
    NumberFormatter f;
    f.setNumberStyle(NumberFormatter::Style::currency);
    // No code is set yet, so the currency comes from the locale's region. The won is written
    // without decimals, which rounds 1234.56 to 1,235; once the code is USD, the same number keeps
    // two.
    f.setLocale(Locale("ko_KR"));
    EXPECT_EQ(f.currencyCode(), "KRW");
    EXPECT_EQ(f.string(1234.56), "₩1,235");
    f.setCurrencyCode("USD");
    EXPECT_EQ(f.currencySymbol(), "US$");
    EXPECT_EQ(f.string(1234.56), "US$1,234.56");

    // The code set above survives the change of locale, but its symbol is looked up again: "US$"
    // in Korean, "$" in American English.
    f.setLocale(Locale("en-US"));
    EXPECT_EQ(f.string(1234.56), "$1,234.56");
    f.setCurrencyCode("BTC");
    f.setCurrencySymbol("Ƀ");
    EXPECT_EQ(f.currencySymbol(), "Ƀ");
    // Only the symbol's presence is checked, not its place or the number of digits.
    EXPECT_NE(f.string(2.5)->find("Ƀ"), std::string::npos);
    // Clearing the override makes the symbol follow locale and code again; otherwise "Ƀ" would
    // stand before the dollars.
    f.setCurrencySymbol(std::nullopt);
    f.setCurrencyCode("USD");
    EXPECT_EQ(f.string(2.5), "$2.50");

    f.setCurrencyCode("US");  // not a code: no text
    EXPECT_EQ(f.string(1.0), std::nullopt);
}

TEST(NumberFormatterTest, DecimalDigitsGroupingAndExactIntegers) {
    NumberFormatter f;
    f.setLocale(Locale("en_US"));
    f.setNumberStyle(NumberFormatter::Style::none);
    EXPECT_EQ(f.string(1234.5), "1234");  // half-even rounding, no grouping
    f.setNumberStyle(NumberFormatter::Style::decimal);
    f.setMaximumFractionDigits(3);
    f.setMinimumFractionDigits(3);
    EXPECT_EQ(f.string(1234.5), "1,234.500");
    // A maximum below the current minimum of 3 pulls the minimum down with it, so the two cannot
    // contradict each other.
    f.setMaximumFractionDigits(0);
    EXPECT_EQ(f.minimumFractionDigits(), 0);
    EXPECT_EQ(f.string(2.5), "2");
    f.setUsesGroupingSeparator(false);
    EXPECT_EQ(f.string(1234567), "1234567");
    // Without a value the choice returns to the style, and decimal groups its digits again.
    f.setUsesGroupingSeparator(std::nullopt);
    // Integers must not pass through double, which is exact only up to 2^53: this maximum would
    // come out ending in 616 instead of 615.
    EXPECT_EQ(f.string(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615");
    EXPECT_EQ(f.string(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
    f.setNumberStyle(NumberFormatter::Style::percent);
    EXPECT_EQ(f.string(0.25), "25%");
}

TEST(NumberFormatterTest, SpellOutAndOrdinalUseTheLocalesWords) {
    NumberFormatter f;
    f.setLocale(Locale("en_US"));
    f.setNumberStyle(NumberFormatter::Style::spellOut);
    EXPECT_EQ(f.string(42), "forty-two");
    EXPECT_EQ(f.string(1.5), "one point five");
    f.setNumberStyle(NumberFormatter::Style::ordinal);
    EXPECT_EQ(f.string(3), "3rd");
    EXPECT_EQ(f.string(22), "22nd");
    f.setLocale(Locale("ko_KR"));
    EXPECT_EQ(f.string(3), "3번째");
    f.setNumberStyle(NumberFormatter::Style::spellOut);
    EXPECT_EQ(f.string(1234), "천이백삼십사");
}

TEST(MeasurementFormatterTest, DistanceAndMassTakeTheLocalesUnits) {
    foundation::MeasurementFormatter f;
    f.setLocale(Locale("ko_KR"));
    EXPECT_EQ(f.stringFromMeters(1234), "1.2km");
    EXPECT_EQ(f.stringFromMeters(120), "120m");
    EXPECT_EQ(f.stringFromKilograms(70), "70kg");
    // The unit changes with the size, and so does the rounding: 1234 m is 0.767 miles, written
    // with two decimals, while 120 m is 393.7 feet, written as 400.
    f.setLocale(Locale("en_US"));
    EXPECT_EQ(f.stringFromMeters(1234), "0.77 mi");
    EXPECT_EQ(f.stringFromMeters(120), "400 ft");
    EXPECT_EQ(f.stringFromKilograms(70.5), "155 lb");
    f.setLocale(Locale("en_GB"));
    // For a person's mass British usage counts in stones of 14 pounds: 70.5 kg is 155.4 lb, which
    // is 11 × 14 = 154 and 1.4 left over.
    f.setForPersonMassUse(true);
    EXPECT_EQ(f.stringFromKilograms(70.5), "11 st, 1.4 lb");
    EXPECT_EQ(f.stringFromMeters(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

// 2024-03-05 12:00 in Seoul (UTC+9).
constexpr double kMarchFifthNoonSeoul = 1709607600.0;

TEST(DateFormatterTest, WritesTheGregorianDateInTheZoneEvenForAnotherCalendar) {
    DateFormatter f;
    f.setTimeZone(TimeZone("Asia/Seoul"));
    f.setLocale(Locale("ko_KR"));
    f.setDateFormat("yyyy년 MM월 dd일");
    EXPECT_EQ(f.string(foundation::Date{kMarchFifthNoonSeoul}), "2024년 03월 05일");

    // In the Japanese calendar 2024 is year 6 of its era, so "y" would give 6 if the locale's
    // calendar were followed.
    f.setLocale(Locale("ja_JP@calendar=japanese"));
    f.setDateFormat("y/MM/dd");
    EXPECT_EQ(f.string(foundation::Date{kMarchFifthNoonSeoul}), "2024/03/05");

    // The same moment is 03:00 UTC, which at UTC-8 is still 19:00 on the day before.
    f.setTimeZone(TimeZone("America/Los_Angeles"));
    EXPECT_EQ(f.string(foundation::Date{kMarchFifthNoonSeoul}), "2024/03/04");
}

TEST(DateFormatterTest, ParsesOnlyTextThePatternCoversAndRefusesBadSettings) {
    DateFormatter f;
    f.setTimeZone(TimeZone("Asia/Seoul"));
    f.setLocale(Locale("en_US_POSIX"));
    f.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(f.date("2024-03-05 12:00"), foundation::Date{kMarchFifthNoonSeoul});
    // The pattern must use up the whole text, and a value out of range, such as month 13 below, is
    // refused rather than carried over into the next year.
    EXPECT_EQ(f.date("2024-03-05 12:00 extra"), std::nullopt);
    EXPECT_EQ(f.date("2024-13-05 12:00"), std::nullopt);
    EXPECT_EQ(f.date(""), std::nullopt);

    EXPECT_THROW(TimeZone("Mars/Olympus_Mons"), foundation::Error);
}

TEST(TimeZoneTest, OffsetFromUTCFollowsDaylightSavingAndTheZonesHistory) {
    struct Case {
        const char* zone;
        double at;
        int seconds;
    };
    // The offset depends on the moment as well as the zone: Los Angeles appears twice with
    // different results, and Seoul's in 1890 is not even a whole minute.
    for (const Case& c : {Case{"Asia/Seoul", kMarchFifthNoonSeoul, 9 * 3600},
                          Case{"America/Los_Angeles", kMarchFifthNoonSeoul, -8 * 3600},
                          Case{"America/Los_Angeles", 1720000000.0, -7 * 3600},  // July: daylight saving
                          Case{"Asia/Kathmandu", kMarchFifthNoonSeoul, 5 * 3600 + 45 * 60},
                          Case{"GMT+09:00", kMarchFifthNoonSeoul, 9 * 3600},
                          Case{"Asia/Seoul", -2524521600.0, 8 * 3600 + 27 * 60 + 52}}) {  // 1890: local mean time
        EXPECT_EQ(TimeZone(c.zone).secondsFromGMT(foundation::Date{c.at}), c.seconds) << c.zone << " " << c.at;
    }
    // A date that is not a number still gets an answer, here the zone's offset outside daylight
    // saving.
    EXPECT_EQ(TimeZone("America/Los_Angeles").secondsFromGMT(foundation::Date{std::nan("")}), -8 * 3600);
}

// Formatters with the same settings are made as copies of one kept: each
// still writes and reads for its own settings, and using one (parsing moves
// its calendar) changes nothing for another.
TEST(DateFormatterTest, FormattersMadeAlikeStayApartAndFollowTheirOwnSettings) {
    auto make = [](const char* zone, const char* locale, const char* pattern) {
        auto f = std::make_unique<DateFormatter>();
        f->setTimeZone(TimeZone(zone));
        f->setLocale(Locale(locale));
        f->setDateFormat(pattern);
        return f;
    };
    const foundation::Date noon{kMarchFifthNoonSeoul};
    auto a = make("Asia/Seoul", "en_US_POSIX", "yyyy-MM-dd HH:mm");
    auto b = make("Asia/Seoul", "en_US_POSIX", "yyyy-MM-dd HH:mm");
    // Reading moves a's calendar to 1999. If a and b shared one, or writing relied on where it
    // stood, the two checks below would show it. The number is midnight UTC of 2000, 946684800,
    // less 9 hours and 1 minute.
    EXPECT_EQ(a->date("1999-12-31 23:59"), foundation::Date{946652340});
    EXPECT_EQ(b->string(noon), "2024-03-05 12:00");
    EXPECT_EQ(a->string(noon), "2024-03-05 12:00");
    struct Case {
        const char* zone;
        const char* locale;
        const char* pattern;
        const char* expected;
    };
    // The first case differs from the formatters above in its zone alone, and later ones differ
    // from a neighbour in pattern or in locale alone. A kept formatter chosen without regard to
    // one of these would write the wrong text.
    const Case cases[] = {
        {"America/Los_Angeles", "en_US_POSIX", "yyyy-MM-dd HH:mm", "2024-03-04 19:00"},
        {"Asia/Seoul", "ko_KR", "yyyy-MM-dd HH:mm", "2024-03-05 12:00"},
        {"Asia/Seoul", "ko_KR", "a h:mm", "오후 12:00"},
        {"Asia/Seoul", "en_US", "a h:mm", "PM 12:00"},
    };
    // In the second round all four settings have been used before, so reusing a kept formatter
    // must give the same text as making the first.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.zone) + " " + c.locale + " " + c.pattern);
            EXPECT_EQ(make(c.zone, c.locale, c.pattern)->string(noon), c.expected);
        }
    }
}

TEST(LocaleTest, DisplayNamesAndSettableCurrentLocale) {
    EXPECT_EQ(Locale("ko").localizedString("ko"), "한국어");
    EXPECT_EQ(Locale("en").localizedString("zh-Hans"), "Chinese (Simplified)");
    EXPECT_EQ(Locale("ko").localizedString("en"), "영어");
    // An unknown language has no name; the code is not handed back in its place.
    EXPECT_EQ(Locale("en").localizedString("zz"), std::nullopt);
    EXPECT_EQ(Locale("zh-Hans-CN").identifier(), "zh_Hans_CN");
    EXPECT_EQ(Locale("zh-Hans-CN").languageTag(), "zh-Hans-CN");

    Locale saved = Locale::current();
    Locale::setCurrent(Locale("ko_KR"));
    EXPECT_EQ(Locale::current().identifier(), "ko_KR");
    // A formatter given no locale takes the one current when it is made.
    EXPECT_EQ(NumberFormatter().locale().identifier(), "ko_KR");
    Locale::setCurrent(saved);
}

TEST(LocaleTest, PreferredLanguagesFollowTheCurrentLocaleAsItChanges) {
    // Asked for every string looked up, the answer is kept; a new current
    // locale, a list set and cleared, or another default must show at once.
    const Locale saved = Locale::current();
    const std::vector<std::string> savedPreferred = Locale::preferredLanguages();
    Locale::setPreferredLanguages({});
    Locale::setCurrent(Locale("ko_KR"));
    // With no list set, the answer is the current locale's tag, written with a hyphen. Asking
    // twice covers both the first answer and the kept one.
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"ko-KR"}));
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"ko-KR"}));
    Locale::setCurrent(Locale("zh-Hans-CN"));
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"zh-Hans-CN"}));
    // A list that has been set hides the current locale until an empty one clears it.
    Locale::setPreferredLanguages({"en", "ko"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"en", "ko"}));
    Locale::setPreferredLanguages({});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"zh-Hans-CN"}));
    Locale::setCurrent(saved);
    // A saved list equal to the locale's own tag is taken as derived, so it is cleared rather than
    // set. Setting {"ko-KR"}, for example, would fix the list and stop it following later changes
    // of the current locale.
    Locale::setPreferredLanguages(
        savedPreferred == std::vector<std::string>{saved.languageTag()} ? std::vector<std::string>{} : savedPreferred);
}

}  // namespace
