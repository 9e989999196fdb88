/*
 * Checks how bundles find their information, localised strings and resource files, using real
 * folders that are written afresh before each test. A look-up starts at Bundle::atPath,
 * Bundle::named or Bundle::main, and what the bundle then returns can depend on the preferred
 * languages held by Locale, so the order of setting and asking matters. Those languages and the
 * search paths are shared by the whole process, not owned by a bundle, and the fixture clears them
 * after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FoundationTestSupport.h"
#include "foundation/Bundle.h"
#include "foundation/Locale.h"
#include "foundation/PropertyList.h"

namespace {

namespace fs = std::filesystem;
using foundation::Bundle;
using foundation::Value;

// A resource bundle as the module ships it: Info.plist, fonts at the top,
// and localisation folders.
class BundleTest : public ::testing::Test {
protected:
    // The gaps between the language folders carry many of the tests, so keep them when adding
    // files: ko has no "Close" while en has one, Guide exists in ko alone, and "Only" is in Base
    // alone. The fonts and notes.txt lie at the top, outside the language folders.
    void SetUp() override {
        root = foundation_test::freshFolder();
        path = root / "QEVKit.bundle";
        foundation_test::writeFile(
            path / "Info.plist",
            foundation::PropertyList::serialize(Value(Value::Dictionary{{"CFBundleIdentifier", Value("com.qev.kit")},
                                                                        {"CFBundleDevelopmentRegion", Value("en")},
                                                                        {"Configuration", Value("staging")}})));
        foundation_test::writeFile(path / "Pretendard-Bold.otf", "font");
        foundation_test::writeFile(path / "Pretendard-Regular.otf", "font");
        foundation_test::writeFile(path / "notes.txt", "text");
        foundation_test::writeFile(path / "en.lproj" / "Localizable.strings", R"("Next" = "Next"; "Close" = "Close";)");
        foundation_test::writeFile(path / "ko.lproj" / "Localizable.strings", R"("Next" = "다음";)");
        foundation_test::writeFile(path / "ko.lproj" / "Guide.strings", R"("title" = "안내";)");
        foundation_test::writeFile(path / "zh-Hans.lproj" / "Localizable.strings", R"("Next" = "下一步";)");
        foundation_test::writeFile(path / "Base.lproj" / "Localizable.strings",
                                   R"("Next" = "Base next"; "Only" = "b";)");
    }
    // Both settings are static and would reach the next test in the same process: a leftover
    // {"ko"} would change which table its look-ups read. The main bundle's path is not reset here,
    // so the test that sets it has to clear it.
    void TearDown() override {
        foundation::Locale::setPreferredLanguages({});
        Bundle::removeAllSearchPaths();
    }
    fs::path root, path;
};

TEST_F(BundleTest, ReadsItsInfoDictionaryAndListsLocalisationsInOrder) {
    auto bundle = Bundle::atPath(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(Bundle::atPath(path / "."), bundle);  // one bundle per folder
    EXPECT_EQ(bundle->bundleIdentifier(), "com.qev.kit");
    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("Configuration")->stringValue(), "staging");
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "ko", "zh-Hans"}));
    EXPECT_FALSE(Bundle::atPath(path / "notes.txt"));
    EXPECT_FALSE(Bundle::atPath(root / "missing"));
}

// The list is kept between look-ups while the folder's time of change
// stays the same; a folder changed since, or only just, is listed again.
TEST_F(BundleTest, LocalisationsFollowFoldersAddedAndRemoved) {
    auto bundle = Bundle::atPath(path);
    ASSERT_TRUE(bundle);
    const auto now = fs::file_time_type::clock::now();
    // Two hours back, the folder no longer counts as only just changed, so the first listing may
    // be kept and the second call can be answered from it.
    fs::last_write_time(path, now - std::chrono::hours(2));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "ko", "zh-Hans"}));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "ko", "zh-Hans"}));

    // Just added: the folder's time is now.
    fs::create_directories(path / "fr.lproj");
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "fr", "ko", "zh-Hans"}));
    // This change may fall in the same tick of the file system's clock as the one before, so an
    // unchanged folder time cannot prove the list current. That is why a recent time forces a new
    // listing.
    fs::remove_all(path / "ko.lproj");
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "fr", "zh-Hans"}));

    // Changed a while ago, after the last listing.
    fs::last_write_time(path, now - std::chrono::hours(1));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "fr", "zh-Hans"}));
    // Adding the folder moves the parent's time to now; the next line sets it back to 30 minutes
    // ago. That is old enough for a list to be kept, yet differs from the hour-old time of the
    // last listing, so the difference alone must bring in "ja".
    fs::create_directories(path / "ja.lproj");
    fs::last_write_time(path, now - std::chrono::minutes(30));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "en", "fr", "ja", "zh-Hans"}));
    EXPECT_EQ(bundle->localizedString("Next", {}, {}), "Next");
}

// Shared by two tests: `expected` holds localisation names in one and font file names in the
// other, in the order they must be returned.
struct PreferenceCase {
    std::vector<std::string> preferences;
    std::vector<std::string> expected;
};

TEST_F(BundleTest, PreferredLocalisationsFollowTheUsersLanguagesThenTheFallback) {
    const std::vector<std::string> offered{"Base", "en", "ko", "zh-Hans"};
    // A preference without a match is skipped while a later one matches, as with {"fr-FR", "ko"}.
    // Several matches keep the user's order, and the fallback appears only when nothing matched.
    // "Base" is not returned in these cases although it is offered first.
    const PreferenceCase cases[] = {
        {{"ko-KR"}, {"ko"}},
        {{"fr-FR", "ko"}, {"ko"}},
        {{"zh-Hans-CN"}, {"zh-Hans"}},
        {{"zh-TW"}, {"en"}},  // Traditional script: no match, development language
        {{"en-GB", "ko"}, {"en", "ko"}},
        {{}, {"en"}},
    };
    for (const auto& c : cases) {
        // The label is the number of preferences because one case has none, and front() on an
        // empty vector is undefined.
        EXPECT_EQ(Bundle::preferredLocalizations(offered, c.preferences), c.expected) << c.preferences.size();
    }
    // With neither a match nor "en" on offer, the first localisation other than "Base" is taken.
    EXPECT_EQ(Bundle::preferredLocalizations({"Base", "ja", "ko"}, {"fr"}), (std::vector<std::string>{"ja"}));
    // The exact region wins over the order on offer: "en-GB" comes first but is not returned, not
    // even as a second choice.
    EXPECT_EQ(Bundle::preferredLocalizations({"en-GB", "en-US"}, {"en-US"}), (std::vector<std::string>{"en-US"}));

    // The member form takes its preferences from Locale and its offer from the bundle's own
    // folders; the regions are dropped to match "ko" and "en".
    foundation::Locale::setPreferredLanguages({"ko-KR", "en-US"});
    EXPECT_EQ(Bundle::atPath(path)->preferredLocalizations(), (std::vector<std::string>{"ko", "en"}));
}

TEST_F(BundleTest, LocalisedStringsComeFromTheFirstPreferredTableOrFallBackToTheKey) {
    auto bundle = Bundle::atPath(path);
    foundation::Locale::setPreferredLanguages({"ko-KR"});
    EXPECT_EQ(bundle->localizedString("Next"), "다음");
    EXPECT_EQ(bundle->localizedString("Close"), "Close");  // not in ko: the key, not English
    // A given default takes the place of the key when the entry is missing.
    EXPECT_EQ(bundle->localizedString("Missing", "default"), "default");
    EXPECT_EQ(bundle->localizedString("title", {}, "Guide"), "안내");
    // A table that does not exist is handled like a missing entry, so the key comes back.
    EXPECT_EQ(bundle->localizedString("title", {}, "NoSuchTable"), "title");

    // A language folder opened as a bundle of its own, as the module's
    // localisation does.
    auto chinese = Bundle::atPath(*bundle->pathForResource("zh-Hans", "lproj"));
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->localizedString("Next"), "下一步");
    EXPECT_EQ(Bundle::atPath(path / "Base.lproj")->localizedString("Only"), "b");
}

TEST_F(BundleTest, FindsResourcesByExtensionAndLocalisation) {
    auto bundle = Bundle::atPath(path);
    foundation::Locale::setPreferredLanguages({"ko"});
    auto fonts = bundle->pathsForResources("otf");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].filename(), "Pretendard-Bold.otf");
    EXPECT_EQ(fonts[1].filename(), "Pretendard-Regular.otf");
    // No .strings file lies at the top, and the tables of en, zh-Hans and Base are not counted.
    EXPECT_EQ(bundle->pathsForResources("strings").size(), 2u);  // the ko folder's tables

    EXPECT_EQ(bundle->pathForResource("Guide", "strings"), path / "ko.lproj" / "Guide.strings");
    // A localisation named in the call overrides the preferred "ko". It is also binding: the next
    // check asks for Guide in "en" and gets nothing, although ko has that table.
    EXPECT_EQ(bundle->pathForResource("Localizable", "strings", {}, "zh-Hans"),
              path / "zh-Hans.lproj" / "Localizable.strings");
    EXPECT_FALSE(bundle->pathForResource("Guide", "strings", {}, "en"));
    EXPECT_EQ(bundle->pathForResource("notes", "txt"), path / "notes.txt");
}

// Files of a kind that a localisation's folder adds come from the
// preferred localisation only, after the top's; a folder that adds none
// (or only names the top has) changes nothing.
TEST_F(BundleTest, ListsWhatOnlyThePreferredLocalisationAddsToTheTop) {
    foundation_test::writeFile(path / "zh-Hans.lproj" / "Pretendard-Hans.otf", "font");
    // Same name as a font at the top: it must neither appear twice nor replace the top's file.
    foundation_test::writeFile(path / "ko.lproj" / "Pretendard-Bold.otf", "font");
    auto bundle = Bundle::atPath(path);
    const std::vector<std::string> top{"Pretendard-Bold.otf", "Pretendard-Regular.otf"};
    const PreferenceCase cases[] = {
        {{"ko"}, top},
        {{"fr"}, top},  // the development language's folder adds nothing
        {{"zh-Hans"}, {"Pretendard-Bold.otf", "Pretendard-Regular.otf", "Pretendard-Hans.otf"}},
        {{"en", "zh-Hans"}, top},  // the first preferred only
    };
    for (const auto& c : cases) {
        foundation::Locale::setPreferredLanguages(c.preferences);
        std::vector<std::string> names;
        for (const auto& file : bundle->pathsForResources("otf")) names.push_back(file.filename().string());
        EXPECT_EQ(names, c.expected) << c.preferences.front();
    }
    foundation::Locale::setPreferredLanguages({"zh-Hans"});
    // The whole path is compared here, since the names above do not tell which folder a file came
    // from.
    EXPECT_EQ(bundle->pathsForResources("otf").back(), path / "zh-Hans.lproj" / "Pretendard-Hans.otf");
    EXPECT_EQ(bundle->pathsForResources("txt"), (std::vector<fs::path>{path / "notes.txt"}));
}

TEST_F(BundleTest, BadFilesAreReportedAndNeverFailALookup) {
    fs::path broken = root / "Broken.bundle";
    foundation_test::writeFile(broken / "Info.plist", "<plist><dict><key>x</key>");
    foundation_test::writeFile(broken / "en.lproj" / "Localizable.strings", "\"Next\" = \"Next\"\n\"Close\";");
    foundation::Locale::setPreferredLanguages({"en"});

    // Has to exist before the bundle is opened, so that a report made while reading Info.plist is
    // caught too.
    foundation_test::LogCapture log;
    auto bundle = Bundle::atPath(broken);
    EXPECT_TRUE(bundle->infoDictionary().empty());
    EXPECT_EQ(bundle->localizedString("Next"), "Next");
    EXPECT_EQ(bundle->localizedString("Close", "fallback"), "fallback");
    EXPECT_TRUE(bundle->pathsForResources("strings", "Info.plist").empty());  // a file is no folder to list
    EXPECT_TRUE(log.contains("Info.plist"));
    EXPECT_TRUE(log.contains("line 2"));
    EXPECT_TRUE(log.contains("cannot list"));
    // One line each for Info.plist, the strings table and the listing: the two string look-ups
    // above use the same broken table but add a single report.
    EXPECT_EQ(log.lines.size(), 3u);  // each bad file is reported once
}

TEST_F(BundleTest, NamedBundlesAreFoundInTheSearchPaths) {
    // An empty folder is enough for a named bundle; no Info.plist is needed.
    fs::create_directories(root / "later" / "FoundationSample.bundle");
    EXPECT_FALSE(Bundle::named("FoundationSample"));
    // A search path that does not exist is passed over, and the search goes on to the next.
    Bundle::addSearchPath(root / "nowhere");
    Bundle::addSearchPath(root / "later");
    auto bundle = Bundle::named("FoundationSample");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), fs::weakly_canonical(root / "later" / "FoundationSample.bundle"));
    // Joined to the search path "later", this name would lead back to the existing bundle, so the
    // look-up must refuse names with path parts rather than merely fail to find a folder.
    EXPECT_FALSE(Bundle::named("../later/FoundationSample"));
}

TEST_F(BundleTest, MainBundleIsTheHostsFolder) {
    Bundle::setMainBundlePath(path);
    EXPECT_EQ(Bundle::main()->bundleIdentifier(), "com.qev.kit");
    // An empty path undoes the setting, and the main bundle is again the folder of the running
    // executable.
    Bundle::setMainBundlePath({});
    EXPECT_EQ(Bundle::main()->bundlePath(), fs::weakly_canonical(Bundle::executablePath().parent_path()));
}

}  // namespace
