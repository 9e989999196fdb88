#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"
#include "foundation/Date.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_date_transform_tests {

using foundation::Date;
using qev::TermDateFormatterTransform;

// 2024-03-05 12:00 in Seoul (UTC+9, no daylight saving).
constexpr double kSeoulNoonOfMarch5 = 1709607600.0;

class CommTermDateTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        zone_ = foundation::TimeZone::current();
        locale_ = foundation::Locale::current();
        foundation::TimeZone::setCurrent(foundation::TimeZone("Asia/Seoul"));
    }
    void TearDown() override {
        foundation::TimeZone::setCurrent(*zone_);
        foundation::Locale::setCurrent(*locale_);
    }

private:
    std::optional<foundation::TimeZone> zone_;
    std::optional<foundation::Locale> locale_;
};

TEST_F(CommTermDateTransformTest, WritesTheKoreanLongDateWithLeadingZeros) {
    const TermDateFormatterTransform transform;
    EXPECT_EQ(transform.dateFormatter()->dateFormat(), "yyyy년 MM월 dd일");
    EXPECT_EQ(transform.transformToJSON(Date{kSeoulNoonOfMarch5}), "2024년 03월 05일");
    EXPECT_EQ(transform.transformToJSON(std::nullopt), std::nullopt);
}

TEST_F(CommTermDateTransformTest, ReadsItsOwnTextAndNothingElse) {
    const TermDateFormatterTransform transform;
    const auto read = transform.transformFromJSON("2024년 03월 05일");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timeIntervalSince1970, kSeoulNoonOfMarch5 - 12 * 3600);  // midnight in Seoul
    for (const nlohmann::json& other :
         {nlohmann::json("2024-03-05"), nlohmann::json(1709607600), nlohmann::json(), nlohmann::json("2024년 03월")}) {
        EXPECT_EQ(transform.transformFromJSON(other), std::nullopt) << other.dump();
    }
}

TEST_F(CommTermDateTransformTest, GregorianWithWesternDigitsWhateverTheDeviceLocale) {
    for (const char* identifier :
         {"ja_JP@calendar=japanese", "th_TH@calendar=buddhist;numbers=thai", "ar_EG", "fa_IR", "ko_KR"}) {
        foundation::Locale::setCurrent(foundation::Locale(identifier));
        EXPECT_EQ(TermDateFormatterTransform().transformToJSON(Date{kSeoulNoonOfMarch5}), "2024년 03월 05일")
            << identifier;
    }
}

TEST_F(CommTermDateTransformTest, KeepsTheTimeZoneOfItsCreation) {
    const TermDateFormatterTransform seoul;
    foundation::TimeZone::setCurrent(foundation::TimeZone("America/Los_Angeles"));
    const TermDateFormatterTransform losAngeles;
    // 2024-03-04 20:00 UTC: already the 5th in Seoul, still the 4th in Los Angeles.
    const Date evening{1709582400.0};
    EXPECT_EQ(seoul.transformToJSON(evening), "2024년 03월 05일");
    EXPECT_EQ(losAngeles.transformToJSON(evening), "2024년 03월 04일");
}

// The transform writes its text from the day's numbers, not with its
// formatter; the formatter (made when asked for) must agree on every day,
// in zones east and west, with half and quarter hours, daylight saving of
// half an hour and a zone that skipped a whole day, at each side of local
// midnight, and at the ends of the years written by hand (outside them the
// formatter writes).
TEST_F(CommTermDateTransformTest, WritesWhatItsFormatterWritesInEveryZone) {
    constexpr double kDay = 86400;
    std::vector<double> instants;
    // 1583-01-01 to 9999-12-31 UTC, a day and some hours apart each time.
    for (double t = -12212553600.0; t < 253402300800.0; t += 1999 * kDay + 12345) instants.push_back(t);
    // Local midnights of days across leap years, centuries, the first and
    // last years written by hand, and the years beyond them.
    for (const double midnight : {1709596800.0, 951782400.0, 951868800.0, -2203891200.0, 946684800.0, -12212553600.0,
                                  -12244089600.0, 253402214400.0, 253402300800.0, 0.0}) {
        for (const double offset : {-14.0, -11.0, -9.5, -5.0, 0.0, 5.75, 9.0, 10.5, 13.0, 14.0}) {
            const double local = midnight - offset * 3600;
            for (const double near : {-1.0, -0.001, 0.0, 0.001, 1.0}) instants.push_back(local + near);
        }
    }
    for (const char* zone : {"Asia/Seoul", "America/Los_Angeles", "Asia/Kathmandu", "Australia/Lord_Howe",
                             "Pacific/Apia", "Pacific/Kiritimati", "Pacific/Pago_Pago", "GMT+09:00", "UTC"}) {
        foundation::TimeZone::setCurrent(foundation::TimeZone(zone));
        const TermDateFormatterTransform transform;
        for (const double t : instants) {
            const auto written = transform.transformToJSON(Date{t});
            ASSERT_EQ(written, transform.dateFormatter()->string(Date{t})) << zone << " at " << t;
        }
    }
}

TEST_F(CommTermDateTransformTest, ADateThatIsNoNumberGivesTheFormattersTextAndBreaksNothing) {
    const TermDateFormatterTransform transform;
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        EXPECT_EQ(transform.transformToJSON(Date{odd}), transform.dateFormatter()->string(Date{odd})) << odd;
    }
    EXPECT_EQ(transform.transformToJSON(Date{kSeoulNoonOfMarch5}), "2024년 03월 05일");
}

}  // namespace comm_date_transform_tests
