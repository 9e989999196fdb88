#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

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

}  // namespace comm_date_transform_tests
