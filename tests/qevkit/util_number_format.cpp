/*
 * Checks how numbers become text for decimal, currency, ordinal, spelled-out, distance and mass
 * formatters, and pins the value types that select them. A request pairs a NumberValue with a
 * formatter constant and perhaps a locale; the service turns it into text and keeps an underlying
 * formatter between calls, so one request can inherit state from the one before. Several tests
 * therefore depend on the order of their calls on one service. The fixture fixes the process-wide
 * locale that the locale-free calls read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Util/Format/Currency.h"
#include "Util/Format/NumberFormat.h"
#include "foundation/Locale.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_number_format_test {

using foundation::Locale;
using qev::Currency;
using qev::Decimals;
using qev::General;
using qev::Mass;
using qev::NumberFormat;
using qev::NumberValue;

const Locale enUS("en_US");

// Runs with en_US as the device's locale and restores it.
class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { Locale::setCurrent(enUS); }
    void TearDown() override { Locale::setCurrent(enUS); }
};

TEST_F(NumberFormatTest, EachFormatterValueGivesItsText) {
    struct Case {
        NumberValue number;
        // A reference keeps the dynamic type, so one table can hold Decimals, General and Currency
        // values; they must outlive the table, as the named constants do.
        const qev::NumberFormatterCustomLocaleAvailable& formatter;
        const char* locale;
        const char* expected;
    };
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold: Decimals
    // prints all its digits, while distance, which needs a double, gives empty text. For ordinals,
    // 3.9 goes down to 3 and -0.5 down to -1, written with U+2212 rather than a hyphen.
    const Case cases[] = {
        {NumberValue(3.14159), Decimals::none, "en_US", "3"},
        {NumberValue(2.5), Decimals::three, "en_US", "2.500"},  // minimum and maximum alike
        {NumberValue(1234.5), Decimals::two, "de_DE", "1.234,50"},
        {NumberValue(std::int64_t{9007199254740993}), Decimals::none, "en_US", "9,007,199,254,740,993"},
        {NumberValue(0.1f), Decimals::nine, "en_US", "0.100000000"},  // a float at its own precision
        {NumberValue(3.9), General::ordinal, "en_US", "3rd"},         // rounded down, not to nearest
        {NumberValue(-0.5), General::ordinal, "en_US", "\u22121st"},
        {NumberValue(3.9), General::spellOut, "en_US", "three point nine"},
        {NumberValue(std::int32_t{1234}), General::spellOut, "ko_KR", "천이백삼십사"},
        {NumberValue(1234.0), General::distance, "ko_KR", "1.2km"},
        {NumberValue(std::uint64_t{9007199254740993}), General::distance, "ko_KR", ""},  // no exact double
        {NumberValue(std::numeric_limits<double>::quiet_NaN()), General::distance, "ko_KR", ""},
        {NumberValue(1234.56), Currency::KRW, "ko_KR", "₩1,235"},
        {NumberValue(1234.56), Currency::USD, "en_US", "$1,234.56"},
        {NumberValue(true), Decimals::one, "en_US", "1.0"},
    };
    for (const auto& c : cases) {
        // A new service for each row, so that no row can pass or fail because of settings an
        // earlier one left in the formatter.
        NumberFormat service;
        EXPECT_EQ(service.format(c.number, c.formatter, Locale(c.locale)), c.expected) << c.expected;
    }
}

TEST_F(NumberFormatTest, BitcoinShowsItsSymbolAndTheOverrideDoesNotStick) {
    NumberFormat service;
    NumberValue one(1.0);
    std::string dollars = service.format(one, Currency::USD, enUS);
    EXPECT_EQ(dollars, "$1.00");
    std::string bitcoin = service.format(one, Currency::BTC, enUS);
    EXPECT_NE(bitcoin.find("Ƀ"), std::string::npos) << bitcoin;
    // Dollars are asked for again after bitcoin on the same service: a symbol override left in the
    // retained formatter would show up here as a changed text.
    EXPECT_EQ(service.format(one, Currency::USD, enUS), dollars);
    EXPECT_EQ(service.format(one, Currency::EUR, Locale("de_DE")), "1,00\u00A0€");
}

TEST_F(NumberFormatTest, AFormatterOfTheSameStyleIsReusedAndAnotherStyleStartsAfresh) {
    NumberFormat service;
    NumberValue number(1.23456);
    EXPECT_EQ(service.format(number, Decimals::two, enUS), "1.23");
    auto decimalFormatter = service.nsFormatter();
    EXPECT_EQ(service.format(number, Decimals::four, enUS), "1.2346");
    EXPECT_EQ(service.nsFormatter(), decimalFormatter);

    // Distance asks for no style: the decimal formatter stays, settings and all.
    service.format(NumberValue(1000.0), General::distance, enUS);
    EXPECT_EQ(service.nsFormatter(), decimalFormatter);
    // Still 4 from the Decimals::four request, because distance left the formatter's digits alone.
    EXPECT_EQ(decimalFormatter->maximumFractionDigits(), 4);

    service.format(number, Currency::EUR, enUS);
    EXPECT_NE(service.nsFormatter(), decimalFormatter);
    EXPECT_EQ(service.nsFormatter()->numberStyle(), qev::NumberStyle::currency);

    // A caller's own formatter serves while requests ask for its style.
    auto own = std::make_shared<foundation::NumberFormatter>();
    // The style must match the next request, since a request for another style would replace this
    // formatter, as the currency one did above. With grouping off, 12345 prints as 12345.0 and not
    // 12,345.0, while the single decimal comes from Decimals::one.
    own->setNumberStyle(qev::NumberStyle::decimal);
    own->setUsesGroupingSeparator(false);
    service.setNsFormatter(own);
    EXPECT_EQ(service.format(NumberValue(12345.0), Decimals::one, enUS), "12345.0");
    EXPECT_EQ(service.nsFormatter(), own);
}

TEST_F(NumberFormatTest, TheLocaleFreePathTakesTheDevicesLocaleOrTheMassFormattersOwn) {
    Locale::setCurrent(enUS);
    NumberFormat service;  // its mass formatter keeps the locale it was made with
    // The switch has to come after the constructor: decimals follow the new locale at call time,
    // but the mass formatter stays with en_US and gives pounds, 70 kg × 2.2046 ≈ 154.
    Locale::setCurrent(Locale("de_DE"));
    EXPECT_EQ(service.format(NumberValue(1234.5), Decimals::one), "1.234,5");
    EXPECT_EQ(service.format(NumberValue(70.0), Mass::generic), "154 lb");
    EXPECT_EQ(service.format(NumberValue(70.0), Mass::person), "154 lb");

    // A mass that claims a locale has no text on the locale path.
    struct LocaleMass : qev::NumberFormatterCustomLocaleAvailable {
        std::string modifier() const override { return qev::MassFormatterGenericKey; }
        qev::NumberFormatterType type() const override { return qev::NumberFormatterType::mass; }
        std::optional<qev::NumberStyle> style() const override { return std::nullopt; }
    };
    EXPECT_EQ(service.format(NumberValue(70.0), LocaleMass{}), "");
    // The mirror case: a formatter that takes a locale has no text on the path reserved for those
    // that do not.
    EXPECT_EQ(service.defaultLocaleOnlyFormat(NumberValue(70.0), Decimals::two), "");
}

TEST_F(NumberFormatTest, NumberTypesFormatThroughTheSharedService) {
    EXPECT_EQ(qev::format(3, Decimals::two), "3.00");
    EXPECT_EQ(qev::format(std::uint16_t{7}, General::ordinal), "7th");
    EXPECT_EQ(qev::format(1234.5, Decimals::one, Locale("de_DE")), "1.234,5");
    EXPECT_EQ(qev::formatNumber(std::int16_t{-3}), NumberValue(std::int16_t{-3}));
    EXPECT_EQ(qev::formatNumber(5ull), NumberValue(std::uint64_t{5}));
    EXPECT_EQ(qev::formatNumber(2.5f), NumberValue(2.5f));
    // Checked at compile time: std::int8_t and char32_t are rejected, and long long is accepted
    // even where std::int64_t is another type of the same width.
    static_assert(!qev::NumberFormatProvider<std::int8_t>);
    static_assert(!qev::NumberFormatProvider<char32_t>);
    static_assert(qev::NumberFormatProvider<long long>);
}

TEST_F(NumberFormatTest, TheSharedServiceServesSeveralThreadsAtOnce) {
    // Each thread flips the one shared formatter between styles; every text
    // must still be the one its own request asked for.
    auto& service = NumberFormat::sharedInstance();
    std::vector<std::thread> threads;
    // One counter per thread, written only by that thread, so counting needs no lock; the totals
    // are read after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while threads run; the service and the counters
        // are shared by reference and outlive the threads.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                bool ok = true;
                switch (t) {
                    case 0:
                        ok = service.format(NumberValue(1.5), Decimals::three, enUS) == "1.500";
                        break;
                    case 1:
                        ok = service.format(NumberValue(1.5), Currency::USD, enUS) == "$1.50";
                        break;
                    case 2:
                        ok = service.format(NumberValue(3.0), General::ordinal, enUS) == "3rd";
                        break;
                    default:
                        ok = service.format(NumberValue(1.5), Decimals::none, Locale("de_DE")) == "2";
                        break;
                }
                if (!ok) ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(Currency, CodesAreExactAndInOrder) {
    EXPECT_EQ(Currency::fromRawValue("BTC"), Currency::BTC);
    EXPECT_EQ(Currency::fromRawValue("KRW")->rawValue(), "KRW");
    // Wrong case, wrong length and unlisted codes all miss; AAA sorts before the first code and
    // ZZZ after the last.
    for (const char* missing : {"krw", "USN", "", "KRWX", "AAA", "ZZZ"}) {
        EXPECT_FALSE(Currency::fromRawValue(missing)) << missing;
    }
    const auto& all = Currency::allCases();
    ASSERT_EQ(all.size(), 160u);
    EXPECT_EQ(all.front(), Currency::ADP);
    EXPECT_EQ(all.back(), Currency::ZMW);
    // Strictly less, so this proves both the order and the absence of duplicates.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].rawValue(), all[i].rawValue());
    for (const auto& currency : all) {
        EXPECT_EQ(currency.modifier(), currency.rawValue());
        EXPECT_EQ(Currency::fromRawValue(currency.rawValue()), currency);
    }
    EXPECT_EQ(Currency::USD.type(), qev::NumberFormatterType::currency);
    EXPECT_EQ(Currency::USD.style(), qev::NumberStyle::currency);
}

TEST(Decimals, RawValuesAreZeroToNine) {
    EXPECT_EQ(Decimals::fromRawValue(0), Decimals::none);
    EXPECT_EQ(Decimals::fromRawValue(9), Decimals::nine);
    // Values just past either end give an empty optional rather than being clamped.
    EXPECT_FALSE(Decimals::fromRawValue(10));
    EXPECT_FALSE(Decimals::fromRawValue(-1));
    EXPECT_EQ(Decimals::seven.modifier(), "7");
    EXPECT_EQ(General::spellOut.modifier(), "spellout");
    EXPECT_EQ(Mass::person.modifier(), "mass_person");
}

}  // namespace util_number_format_test
