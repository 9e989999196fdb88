/*
 * Pins the fixed choice tables and string constants to literal expectations, so that a changed
 * spelling, order or code fails here. The table tests walk allCases() beside a local array of
 * expected rows and compare position by position. Later tests cover the ways in and out of those
 * tables: lookup by raw value, JSON conversion, hashing and equality. The tests set nothing that
 * another one reads, so they can run alone or in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Define/HTTPHeaderField.h"
#include "Define/K.h"
#include "Define/KChoiceTableJSON.h"
#include "Define/NotificationName.h"
#include "Model/DecodingError.h"
#include "Util/FatalError.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_vocabulary_tests {

namespace K = qev::K;

// Works for a table type with a static allCases() whose items have rawValue(). The table's order
// is kept, so comparing the result with a vector checks order and content at once.
template <class Table>
std::vector<std::string> coreRawValues() {
    std::vector<std::string> values;
    for (const Table& item : Table::allCases()) values.push_back(item.rawValue());
    return values;
}

TEST(CoreVocabularyTest, CarriersInOrder) {
    struct Row {
        const char* rawValue;
        const char* code;
        const char* title;
        const char* icon;
    };
    const Row expected[] = {
        {"SKT", "SKT", "SKT", "skt"},
        {"KT", "KT", "KT", "KT"},
        {"LGU", "LG U+", "LG U+", "Uplus"},
        {"SKTmvno", "SKT 알뜰폰", "SKT MVNO", "mvno"},
        {"KTmvno", "KT 알뜰폰", "KT MVNO", "mvno"},
        {"LGUmvno", "LG U+ 알뜰폰", "LG MVNO", "mvno"},
    };
    const auto& all = K::Carrier::allCases();
    // Must stop the test, not just record a failure: the loop indexes expected by the table's
    // size, and a longer table would read past the array.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].rawValue);
        // Ties the enumerators' numbers to the table order: at i = 3 the item must be SKTmvno and
        // that enumerator must equal 3. Reordering just one of the two fails here.
        EXPECT_EQ(all[i].value(), static_cast<K::Carrier::Case>(i));
        EXPECT_EQ(all[i].rawValue(), expected[i].rawValue);
        EXPECT_EQ(all[i].code(), expected[i].code);
        EXPECT_EQ(all[i].title(), expected[i].title);
        EXPECT_EQ(all[i].iconName(), expected[i].icon);
        EXPECT_EQ(K::Carrier::fromRawValue(expected[i].rawValue), all[i]);
    }
    // "LG U+" is a code, not a raw value.
    EXPECT_EQ(K::Carrier::fromRawValue("LG U+"), std::nullopt);
    // Lookup is case-sensitive: "skt" is the icon name of SKT, whose raw value is "SKT".
    EXPECT_EQ(K::Carrier::fromRawValue("skt"), std::nullopt);
}

TEST(CoreVocabularyTest, BanksInOrderWithThreeDigitCodes) {
    struct Row {
        const char* rawValue;
        const char* code;
        const char* title;
    };
    const Row expected[] = {
        {"하나", "081", "하나은행"},
        {"국민", "004", "국민은행"},
        {"카카오", "090", "카카오뱅크"},
        {"농협", "011", "NH농협은행"},
        {"신한", "088", "신한은행"},
        {"우리", "020", "우리은행"},
        {"토스", "092", "토스뱅크"},
        {"케이", "089", "케이뱅크"},
        {"기업", "003", "기업은행"},
        {"SC제일", "023", "SC제일은행"},
        {"수협", "007", "수협은행"},
        {"우체국", "071", "우체국"},
        {"한국시티", "027", "한국시티은행"},
        {"산업", "002", "산업은행"},
        {"신협", "048", "신협"},
        {"저축", "050", "저축은행"},
        {"대구", "031", "대구은행"},
        {"부산", "032", "부산은행"},
        {"광주", "034", "광주은행"},
        {"제주", "035", "제주은행"},
        {"전북", "037", "전북은행"},
        {"경남", "039", "경남은행"},
        {"새마을금고", "045", "새마을금고"},
        {"산림조합중앙회", "064", "산림조합중앙회"},
    };
    const auto& all = K::Bank::allCases();
    // A new bank needs both this number and a new row in expected; raising the number alone would
    // let the loop run past the array.
    ASSERT_EQ(all.size(), 24u);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].rawValue);
        EXPECT_EQ(all[i].rawValue(), expected[i].rawValue);
        EXPECT_EQ(all[i].code(), expected[i].code);
        EXPECT_EQ(all[i].title(), expected[i].title);
        // The icon name is the one-based position, padded to two digits, followed by the title: i
        // = 0 gives "01" and i = 9 gives "10". A bank inserted in the middle therefore changes the
        // icon name expected of each bank after it.
        const std::string position = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        EXPECT_EQ(all[i].iconName(), position + expected[i].title);
        codes.insert(all[i].code());
    }
    // The set drops duplicates, so 24 entries mean that no two banks share a code.
    EXPECT_EQ(codes.size(), 24u);
    EXPECT_EQ(K::Bank(K::Bank::신협).iconName(), "15신협");
    EXPECT_EQ(K::Bank::allCases().front().iconName(), "01하나은행");
    EXPECT_EQ(K::Bank(K::Bank::국민).code(), "004");
}

TEST(CoreVocabularyTest, NationsWithLanguages) {
    struct Row {
        const char* rawValue;
        const char* languageTitle;
        const char* languageCode;
        // Optional because just three of the eight nations have an icon name; the others must give
        // nullopt, not an empty string.
        std::optional<std::string> icon;
    };
    const Row expected[] = {
        {"대한민국", "한국어", "ko", "korea"},    {"아프가니스탄", "아프가니스탄", "en", std::nullopt},
        {"미국", "English", "en", "america"},     {"중국", "中國語", "zh-Hans", "china"},
        {"대만", "대만", "en", std::nullopt},     {"홍콩", "홍콩", "en", std::nullopt},
        {"베트남", "베트남", "en", std::nullopt}, {"말레이시아", "말레이시아", "en", std::nullopt},
    };
    const auto& all = K::NationEnum::allCases();
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].rawValue);
        EXPECT_EQ(all[i].rawValue(), expected[i].rawValue);
        // Code and title both repeat the raw value; only the language fields can differ. Nations
        // without a language text of their own show their name again and fall back to "en", as 베트남
        // does.
        EXPECT_EQ(all[i].code(), expected[i].rawValue);
        EXPECT_EQ(all[i].title(), expected[i].rawValue);
        EXPECT_EQ(all[i].languageTitle(), expected[i].languageTitle);
        EXPECT_EQ(all[i].languageCode(), expected[i].languageCode);
        EXPECT_EQ(all[i].iconName(), expected[i].icon);
    }
    // No flag: none, without asking the catalogue.
    EXPECT_EQ(K::NationEnum(K::NationEnum::대만).icon(), std::nullopt);
}

TEST(CoreVocabularyTest, JobsInOrderWithoutIcons) {
    const std::vector<std::string> expected{"일반회사원",          "자영업자", "주부", "학생", "군인", "근로소득자",
                                            "사행성업종직업종사자"};
    EXPECT_EQ(coreRawValues<K::JobEnum>(), expected);
    for (const K::JobEnum& job : K::JobEnum::allCases()) {
        EXPECT_EQ(job.code(), job.rawValue());
        EXPECT_EQ(job.title(), job.rawValue());
        EXPECT_EQ(job.icon(), std::nullopt);
    }
    // How the pickers find a row back: the first case with the code.
    const auto& all = K::JobEnum::allCases();
    const auto found =
        std::find_if(all.begin(), all.end(), [](const K::JobEnum& j) { return j.code() == "근로소득자"; });
    // Stops the test before the dereference below, since end() must not be dereferenced.
    ASSERT_NE(found, all.end());
    EXPECT_EQ(*found, K::JobEnum::근로소득자);
}

TEST(CoreVocabularyTest, RawValuesCompareByCanonicalEquivalence) {
    // "한국시티" and "군인" spelled with conjoining letters.
    const std::string decomposedCity = "\u1112\u1161\u11ab\u1100\u116e\u11a8\u1109\u1175\u1110\u1175";
    // Six code points stand for the two syllables of "군인", so the bytes differ from the table's
    // spelling and a plain byte comparison would find nothing.
    const std::string decomposedSoldier = "\u1100\u116e\u11ab\u110b\u1175\u11ab";
    EXPECT_EQ(K::Bank::fromRawValue(decomposedCity), K::Bank::한국시티);
    EXPECT_EQ(K::JobEnum::fromRawValue(decomposedSoldier), K::JobEnum::군인);
    // Equivalence covers spelling only: the trailing space is not trimmed, and the lookup fails.
    EXPECT_EQ(K::NationEnum::fromRawValue("대한민국 "), std::nullopt);
}

TEST(CoreVocabularyTest, JsonIsTheBareRawValue) {
    EXPECT_EQ(nlohmann::json(K::Bank(K::Bank::SC제일)).dump(), "\"SC제일\"");
    EXPECT_EQ(nlohmann::json("미국").get<K::NationEnum>(), K::NationEnum::미국);
    EXPECT_EQ(nlohmann::json("LGUmvno").get<K::Carrier>(), K::Carrier::LGUmvno);
    // One input for each way to fail: a string that is a code and not a raw value, a number, null,
    // and an array that merely wraps a valid raw value.
    const nlohmann::json bad[] = {nlohmann::json("LG U+"), nlohmann::json(3), nlohmann::json(nullptr),
                                  nlohmann::json::array({"SKT"})};
    // The exception type matters: a type error from the JSON library itself would fail this check,
    // so callers can rely on DecodingError for wrong types as well as unknown strings.
    for (const auto& json : bad) EXPECT_THROW(json.get<K::Carrier>(), qev::DecodingError) << json.dump();

    EXPECT_EQ(nlohmann::json(K::MimeType::jpeg).dump(), "\"image/jpeg\"");
    EXPECT_EQ(nlohmann::json("image/*").get<K::MimeType>(), K::MimeType::any);
    EXPECT_THROW(nlohmann::json("image/jpg").get<K::MimeType>(), qev::DecodingError);
}

TEST(CoreVocabularyTest, EqualityAndHashingByCase) {
    std::unordered_set<K::Carrier> carriers(K::Carrier::allCases().begin(), K::Carrier::allCases().end());
    carriers.insert(K::Carrier::SKT);
    // SKT was already in the set, so inserting it again leaves six. This needs hash and equality
    // to agree for equal cases.
    EXPECT_EQ(carriers.size(), 6u);
    EXPECT_EQ(K::Carrier(K::Carrier::KT), K::Carrier::KT);
    EXPECT_NE(K::Carrier(K::Carrier::KT), K::Carrier::KTmvno);
    std::unordered_set<K::Agreement> agreements{K::Agreement::usage, K::Agreement::usage, K::Agreement::privacy};
    EXPECT_EQ(agreements.size(), 2u);
}

TEST(CoreVocabularyTest, Agreements) {
    const auto& all = K::Agreement::allCases();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].code(), "usage");
    EXPECT_EQ(all[1].code(), "privacy");
    EXPECT_EQ(all[2].code(), "marketing");
    EXPECT_TRUE(all[0].isEssential());
    EXPECT_TRUE(all[1].isEssential());
    EXPECT_FALSE(all[2].isEssential());
    EXPECT_EQ(all[0].title(), "[필수] 오픈뱅킹공동업무\n출금이체 약관 동의");
    // Usage and privacy share one title, so a title can't identify an agreement; the code and the
    // description key can.
    EXPECT_EQ(all[1].title(), all[0].title());
    EXPECT_EQ(all[2].title(), "[선택] 오픈뱅킹공동업무\n출금이체 약관 동의");
    EXPECT_EQ(all[0].descriptionKey(), "usage_agree_title");
    EXPECT_EQ(all[1].descriptionKey(), "privacy_collection_agree_title");
    EXPECT_EQ(all[2].descriptionKey(), "marketing_agree_title");
    std::set<std::string> urls;
    for (const auto& agreement : all) {
        ASSERT_TRUE(agreement.url());
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(agreement.url()->rfind("https://", 0), 0u);
        urls.insert(*agreement.url());
    }
    EXPECT_EQ(urls.size(), 3u);

    const std::string& page = K::Agreement::samplePage();
    EXPECT_EQ(page.size(), 292u);
    // Eleven line breaks and none at the end make twelve lines; a trailing newline added to the
    // page would break this count and the size above.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 11);
    EXPECT_NE(page.back(), '\n');
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ko\">", 0), 0u);
}

TEST(CoreVocabularyTest, AgreementItemsAreMadeAnewOnEveryRead) {
    const K::Agreement usage = K::Agreement::usage;
    const auto first = usage.items();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].contents(), K::Agreement::samplePage());
    EXPECT_EQ(first[1].contents(), "b");
    // Not strictly less, because two clock readings in quick succession may be equal.
    EXPECT_LE(first[0].date(), first[1].date());
    const auto second = usage.items();
    // If the list were cached, second[0] would carry the date of first[0], and this would hold
    // only when both dates of the first list were equal.
    EXPECT_GE(second[0].date(), first[1].date());
    const auto marketing = K::Agreement(K::Agreement::marketing).items();
    EXPECT_EQ(marketing[0].contents(), "a");
    EXPECT_EQ(marketing[1].contents(), "b");
    // Reads through the base interface by reference, so the call has to reach the item's own
    // contents.
    const qev::DateContentsProtocol& asProtocol = marketing[0];
    EXPECT_EQ(asProtocol.contents(), "a");
}

TEST(CoreVocabularyTest, KeysAndHeaders) {
    EXPECT_EQ(K::APIParameterKey::all, "all");
    EXPECT_EQ(K::APIParameterKey::files, "files");
    EXPECT_EQ(K::APIParameterKey::profileFileName, "profile.jpeg");
    EXPECT_EQ(K::APIParameterValue::all, "*");
    EXPECT_EQ(K::StoreKey::accessToken, "accessToken");
    EXPECT_TRUE(K::bridgeFunctions().empty());
    // Both sides are sets, so order is irrelevant, but two constants with the same text would
    // shrink this one and fail the comparison.
    const std::set<std::string_view> heroIDs{K::HeroID::translateBarButton, K::HeroID::close,
                                             K::HeroID::topProgress,        K::HeroID::customerCenterButton,
                                             K::HeroID::RRNField,           K::HeroID::phoneNumberField,
                                             K::HeroID::nameField,          K::HeroID::selectCarrierField,
                                             K::HeroID::nextButton,         K::HeroID::resendLabel};
    const std::set<std::string_view> names{
        "translateBarButton", "close",     "topProgress",        "customerCenterButton", "RRNField",
        "phoneNumberField",   "nameField", "selectCarrierField", "nextButton",           "resendLabel"};
    EXPECT_EQ(heroIDs, names);

    EXPECT_EQ(qev::rawValue(qev::HTTPHeaderField::authentication), "Authorization");
    EXPECT_EQ(qev::HTTPHeaderField_fromRawValue("Content-Type"), qev::HTTPHeaderField::contentType);
    // The lookup wants the exact spelling, although HTTP itself treats header names as
    // case-insensitive; a lower-case name gives nullopt.
    EXPECT_EQ(qev::HTTPHeaderField_fromRawValue("authorization"), std::nullopt);
    EXPECT_EQ(qev::rawValue(qev::ContentType::json), "application/json");
    EXPECT_EQ(K::MimeType_fromRawValue("image/jpeg"), K::MimeType::jpeg);
    EXPECT_EQ(K::MimeType_fromRawValue("image/jpg"), std::nullopt);
    EXPECT_EQ(qev::Notification::Name::languageChanged(), "QEVLanguageChangeNotification");
}

}  // namespace core_vocabulary_tests
