#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Util/Localize.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/FoundationTestSupport.h"
#include "foundation/Locale.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_localize_test {

namespace fs = std::filesystem;
using foundation::Bundle;
using foundation::Locale;
using foundation::NotificationCenter;
using foundation::UserDefaults;
using qev::Localize;

const fs::path utilFixtures = fs::path(QEV_TEST_DATA_DIR) / "qevkit" / "fixtures" / "util";

// A host application (Host.app: en, ko, ja) embedding a module bundle
// (QEVKit.bundle: Base, en, ko, zh-Hans), with a sandbox of its own so the
// stored language starts absent.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::path(QEV_TEST_OUTPUT_DIR) / "util" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(home);
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        UserDefaults::resetStandard();
        Bundle::setMainBundlePath(utilFixtures / "Host.app");
        useModuleBundle("QEVKit.bundle");
        Locale::setPreferredLanguages({"en-US"});
        Locale::setCurrent(Locale("en_US"));
        observer = NotificationCenter::defaultCenter().addObserver(
            qev::QEVLanguageChangeNotification, [this](const foundation::Notification& note) {
                EXPECT_FALSE(note.object);
                EXPECT_TRUE(note.userInfo.empty());
                seenInObserver.push_back(Localize::currentLanguage());
            });
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(observer);
        Localize::setBundleProvider(nullptr);
        Bundle::setMainBundlePath({});
        Locale::setPreferredLanguages({});
        Locale::setCurrent(Locale("en_US"));
        UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
    }

    static void useModuleBundle(const std::string& name) {
        auto bundle = Bundle::atPath(utilFixtures / name);
        ASSERT_TRUE(bundle) << name;
        Localize::setBundleProvider([bundle] { return bundle; });
    }
    static void store(foundation::Value value) {
        UserDefaults::standard()->setObject(qev::QEVCurrentLanguageKey, std::move(value));
    }

    fs::path home;
    NotificationCenter::Observer observer;
    std::vector<std::string> seenInObserver;
};

TEST_F(LocalizeTest, FirstLaunchFollowsTheHostsPreferredLocalisationWhenTheModuleOffersIt) {
    struct Case {
        std::vector<std::string> preferences;
        std::string expected;
    };
    const Case cases[] = {
        {{"ko-KR"}, "ko"},    // host and module both have ko
        {{"ja-JP"}, "en"},    // the host has ja, the module does not
        {{"fr-FR"}, "en"},    // neither: the host falls back to en
        {{"zh-Hans"}, "en"},  // the module has zh-Hans, the host does not
    };
    for (const auto& c : cases) {
        Locale::setPreferredLanguages(c.preferences);
        EXPECT_EQ(Localize::defaultLanguage(), c.expected) << c.preferences.front();
        EXPECT_EQ(Localize::currentLanguage(), c.expected) << c.preferences.front();
    }
    EXPECT_FALSE(UserDefaults::standard()->objectForKey(qev::QEVCurrentLanguageKey));  // reading stores nothing
}

TEST_F(LocalizeTest, AStoredValueThatIsNotTextCountsAsAbsent) {
    store(foundation::Value(42));
    EXPECT_EQ(Localize::currentLanguage(), "en");
    store(foundation::Value("ko"));
    EXPECT_EQ(Localize::currentLanguage(), "ko");
}

TEST_F(LocalizeTest, ChoosingALanguageStoresItThenAnnouncesItOnce) {
    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(seenInObserver, std::vector<std::string>{"ko"});  // observers already read the new code
    EXPECT_EQ(UserDefaults::standard()->stringForKey(qev::QEVCurrentLanguageKey), "ko");

    Localize::setCurrentLanguage("ko");  // already current: nothing written, nothing posted
    EXPECT_EQ(seenInObserver.size(), 1u);

    // The choice outlives the process: a new run reads it back.
    UserDefaults::resetStandard();
    EXPECT_EQ(Localize::currentLanguage(), "ko");

    Localize::setCurrentLanguage("Base");
    EXPECT_EQ(Localize::currentLanguage(), "Base");
    Localize::resetCurrentLanguageToDefault();
    EXPECT_EQ(Localize::currentLanguage(), "en");
    EXPECT_EQ(seenInObserver, (std::vector<std::string>{"ko", "Base", "en"}));
    // Reset stores the default explicitly rather than removing the key.
    EXPECT_EQ(UserDefaults::standard()->stringForKey(qev::QEVCurrentLanguageKey), "en");
}

// A preferences file that also holds a date this platform cannot write
// back (another program wrote it) keeps the language, and keeps the next
// choice for the next run.
TEST_F(LocalizeTest, TheChoiceOutlivesAPreferencesFileHoldingADateItCannotWriteBack) {
    const fs::path file = UserDefaults::standard()->filePath();
    foundation_test::writeFile(
        file, foundation_test::binaryListWithDate(
                  foundation::Value(foundation::Value::Dictionary{{qev::QEVCurrentLanguageKey, foundation::Value("ko")},
                                                                  {"LastSeen", foundation_test::placeholderDate()}}),
                  -1e12));
    UserDefaults::resetStandard();
    EXPECT_EQ(Localize::currentLanguage(), "ko");

    Localize::setCurrentLanguage("en");
    UserDefaults::resetStandard();
    EXPECT_EQ(Localize::currentLanguage(), "en");
}

TEST_F(LocalizeTest, ACodeThatNamesNoFolderSelectsTheDefault) {
    Localize::setCurrentLanguage("zh-Hans");
    for (const char* code : {"KO", "ko ", "fr", "", "../QEVKit.bundle/ko"}) {
        Localize::setCurrentLanguage(code);
        EXPECT_EQ(Localize::currentLanguage(), "en") << '"' << code << '"';
    }
    // Only the move from zh-Hans to the default was announced.
    EXPECT_EQ(seenInObserver, (std::vector<std::string>{"zh-Hans", "en"}));

    // With nothing stored and the default current, an unknown code posts nothing.
    UserDefaults::standard()->removeObject(qev::QEVCurrentLanguageKey);
    seenInObserver.clear();
    Localize::setCurrentLanguage("xx");
    EXPECT_TRUE(seenInObserver.empty());
}

TEST_F(LocalizeTest, AvailableLanguagesAreTheBundlesFolders) {
    EXPECT_EQ(Localize::availableLanguages(), (std::vector<std::string>{"Base", "en", "ko", "zh-Hans"}));
    EXPECT_EQ(Localize::availableLanguages(true), (std::vector<std::string>{"en", "ko", "zh-Hans"}));
    useModuleBundle("NoBase.bundle");
    EXPECT_EQ(Localize::availableLanguages(false), std::vector<std::string>{"en"});
    Localize::setBundleProvider([] { return std::shared_ptr<Bundle>(); });
    EXPECT_TRUE(Localize::availableLanguages().empty());
    EXPECT_EQ(qev::String::localized("Next"), "Next");
}

TEST_F(LocalizeTest, LookupsFallBackToBaseOnlyWhenTheLanguageHasNoFolder) {
    struct Case {
        const char* bundle;
        const char* stored;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"QEVKit.bundle", "ko", "Next", "다음"},
        {"QEVKit.bundle", "zh-Hans", "Next", "下一步"},
        {"QEVKit.bundle", "ko", "Only in Base", "Only in Base"},  // missing in ko: the key, not Base
        {"QEVKit.bundle", "ko", "Unknown key", "Unknown key"},
        {"QEVKit.bundle", "fr", "Next", "Base next"},  // no fr folder: Base
        {"QEVKit.bundle", "fr", "Only in Base", "from Base"},
        {"QEVKit.bundle", "../NoBase.bundle/en", "Next", "Base next"},  // a path is no folder name
        {"NoBase.bundle", "fr", "Next", "Next"},                        // neither folder: the key
        {"NoBase.bundle", "en", "Next", "Next (no Base)"},
    };
    for (const auto& c : cases) {
        useModuleBundle(c.bundle);
        store(foundation::Value(c.stored));
        EXPECT_EQ(qev::String::localized(c.key), c.expected) << c.bundle << " " << c.stored << " " << c.key;
        EXPECT_EQ(qev::Localized(c.key), c.expected);
    }
}

TEST_F(LocalizeTest, AChangeOfLanguageShowsAtTheNextLookup) {
    EXPECT_EQ(qev::String::localized("Next"), "Next");
    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(qev::String::localized("Next"), "다음");
    Localize::setCurrentLanguage("zh-Hans");
    EXPECT_EQ(qev::String::localized("Next"), "下一步");
}

TEST_F(LocalizeTest, TheHostAndGivenBundlesAreSearchedWithTheirOwnTables) {
    using qev::String::localized;
    const std::optional<std::string> noTable;
    const std::shared_ptr<Bundle> noBundle;
    auto module = Localize::bundle();
    // The table variant searches the host, never the module.
    EXPECT_EQ(localized("Next", noTable), "Next");
    EXPECT_EQ(localized("Host key", noTable), "Host value");
    EXPECT_EQ(localized("Table key", std::optional<std::string>("Extra")), "From the Extra table");
    EXPECT_EQ(localized("Host key", std::optional<std::string>("Extra")), "Host key");
    EXPECT_EQ(localized("Host key", noBundle), "Host value");
    EXPECT_EQ(localized("Table key", std::optional<std::string>("Extra"), noBundle), "From the Extra table");
    EXPECT_EQ(localized("Table key", std::optional<std::string>("../en.lproj/Extra"), noBundle), "Table key");

    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(localized("Host key", noTable), "호스트 값");
    EXPECT_EQ(localized("Next", module), "다음");
    EXPECT_EQ(localized("Next", noTable, module), "다음");
    // The host has no Base folder: a language it lacks gives the key.
    Localize::setCurrentLanguage("zh-Hans");
    EXPECT_EQ(localized("Host key", noTable), "Host key");
}

TEST_F(LocalizeTest, FormatCompanionsFillTheTablesTextWithoutTrustingIt) {
    using qev::String::localizedFormat;
    EXPECT_EQ(localizedFormat("Hello %@, you have %d messages", {"Mina", 3}), "Hello Mina, you have 3 messages");
    EXPECT_EQ(qev::Localized("Hello %@, you have %d messages", {"Mina", 3}), "Hello Mina, you have 3 messages");
    EXPECT_EQ(localizedFormat("Reordered", {"one", "two"}), "two before one");
    // The table asks for more than the caller gave: the rest stays as written.
    EXPECT_EQ(localizedFormat("Too many placeholders", {"a"}), "a and %@ and %@ %n");
    // A number where the table wants text is shown; text where it wants a number is not read as one.
    EXPECT_EQ(localizedFormat("Hello %@, you have %d messages", {7, "three"}), "Hello 7, you have %d messages");

    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(localizedFormat("Hello %@, you have %d messages", {"미나", 1200}), "미나님, 메시지가 1200개 있습니다");
    const std::optional<std::string> noTable;
    EXPECT_EQ(localizedFormat("Host key", {1}, noTable), "호스트 값");
    EXPECT_EQ(localizedFormat("Next", {1}, Localize::bundle()), "다음");
    EXPECT_EQ(localizedFormat("Next", {}, noTable, Localize::bundle()), "다음");
}

TEST_F(LocalizeTest, PluralCompanionsFormatWithTheCurrentLocale) {
    EXPECT_EQ(qev::LocalizedPlural("%d items", 1234), "1,234 items");
    EXPECT_EQ(qev::String::localizedPlural("Amount %.2f", 1234.5), "Amount 1,234.50");
    Locale::setCurrent(Locale("de_DE"));
    EXPECT_EQ(qev::String::localizedPlural("Amount %.2f", 1234.5), "Amount 1.234,50");
    EXPECT_EQ(qev::String::localizedPlural("%d items", "many"), "%d items");
    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(qev::String::localizedPlural("%d items", 2, Localize::bundle()), "2개");
    // The host lacks the key: the key itself is the text that gets formatted.
    EXPECT_EQ(qev::String::localizedPlural("%d items", 2, std::optional<std::string>()), "2 items");
}

TEST_F(LocalizeTest, DisplayNamesAreWrittenInTheCurrentLanguage) {
    EXPECT_EQ(Localize::displayNameForLanguage("ko"), "Korean");
    Localize::setCurrentLanguage("ko");
    EXPECT_EQ(Localize::displayNameForLanguage("en"), "영어");
    EXPECT_EQ(Localize::displayNameForLanguage(""), "");
}

TEST(LocalizeCommented, ReturnsTheReceiverWhateverTheComment) {
    EXPECT_EQ(qev::String::commented("Next", "button title"), "Next");
    EXPECT_EQ(qev::String::commented("", ""), "");
}

}  // namespace util_localize_test
