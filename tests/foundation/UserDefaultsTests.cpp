#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FoundationTestSupport.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using foundation::UserDefaults;
using foundation::Value;

// A host with its own main bundle (identifier com.example.host) and sandbox.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = foundation_test::freshFolder();
        foundation_test::writeFile(root / "Host.app" / "Info.plist",
                                   foundation::PropertyList::serialize(
                                       Value(Value::Dictionary{{"CFBundleIdentifier", Value("com.example.host")}})));
        foundation::Bundle::setMainBundlePath(root / "Host.app");
        foundation::Application::setHomeDirectory(root / "home");
        UserDefaults::resetStandard();
    }
    void TearDown() override {
        UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
        foundation::Bundle::setMainBundlePath({});
    }
    fs::path preferencesFile() const { return root / "home" / "Library" / "Preferences" / "com.example.host.plist"; }
    fs::path root;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart) {
    auto defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->filePath(), preferencesFile());
    defaults->setString("QEVCurrentLanguageKey", "ko");
    defaults->setBool("onboarded", true);
    defaults->setInteger("launches", -3);
    defaults->setDouble("ratio", 0.25);
    defaults->setStringArray("recent", {"하나", "two"});
    defaults->setData("blob", foundation::Data::fromString(std::string("\0\1\2", 3)));
    defaults->setObject("nested", Value(Value::Dictionary{{"list", Value(Value::Array{Value(1), Value("x")})}}));
    defaults->setString("gone", "soon");
    defaults->removeObject("gone");
    EXPECT_TRUE(defaults->synchronize());
    ASSERT_TRUE(fs::exists(preferencesFile()));

    UserDefaults::resetStandard();
    auto restarted = UserDefaults::standard();
    ASSERT_NE(restarted, defaults);
    EXPECT_EQ(restarted->stringForKey("QEVCurrentLanguageKey"), "ko");
    EXPECT_TRUE(restarted->boolForKey("onboarded"));
    EXPECT_EQ(restarted->integerForKey("launches"), -3);
    EXPECT_DOUBLE_EQ(restarted->doubleForKey("ratio"), 0.25);
    EXPECT_EQ(restarted->stringArrayForKey("recent"), (std::vector<std::string>{"하나", "two"}));
    EXPECT_EQ(restarted->dataForKey("blob"), foundation::Data::fromString(std::string("\0\1\2", 3)));
    EXPECT_EQ(restarted->objectForKey("nested")->find("list")->arrayValue()->at(1), Value("x"));
    EXPECT_FALSE(restarted->objectForKey("gone"));
}

TEST_F(UserDefaultsTest, GettersConvertAsThePlatformDoes) {
    UserDefaults defaults(root / "conversions.plist");
    defaults.setString("yes", "YES");
    defaults.setString("number", " 42 ");
    defaults.setString("word", "hello");
    defaults.setInteger("seven", 7);
    defaults.setDouble("half", 2.5);
    defaults.setObject("mixed", Value(Value::Array{Value("a"), Value(1)}));

    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_TRUE(defaults.boolForKey("seven"));
    EXPECT_FALSE(defaults.boolForKey("word"));
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("number"), 42);
    EXPECT_EQ(defaults.integerForKey("half"), 2);
    EXPECT_EQ(defaults.integerForKey("word"), 0);
    EXPECT_EQ(defaults.stringForKey("seven"), "7");
    EXPECT_EQ(defaults.stringForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults.stringArrayForKey("mixed"), std::nullopt);
    EXPECT_EQ(defaults.dataForKey("word"), std::nullopt);
}

TEST_F(UserDefaultsTest, MalformedFileIsReportedReadAsEmptyAndKeptUntilAWriteReplacesIt) {
    const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>QEVCurrentLanguageKey</key>";
    foundation_test::writeFile(preferencesFile(), garbage);

    foundation_test::LogCapture log;
    auto defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults->loadError().has_value());
    EXPECT_TRUE(log.contains("UserDefaults"));
    EXPECT_FALSE(defaults->stringForKey("QEVCurrentLanguageKey"));
    EXPECT_EQ(foundation_test::readFile(preferencesFile()), garbage);  // reading does not overwrite

    defaults->setString("QEVCurrentLanguageKey", "en");
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard()->stringForKey("QEVCurrentLanguageKey"), "en");
    EXPECT_FALSE(UserDefaults::standard()->loadError());
}

TEST_F(UserDefaultsTest, AFailedWriteLosesNothingAlreadyStored) {
    fs::path file = root / "failing.plist";
    UserDefaults defaults(file);
    defaults.setString("kept", "before");

    // Make the next write fail part-way: a file-size limit below the new
    // content (root ignores permissions, not this limit).
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 512;
    bool wrote;
    {
        foundation_test::LogCapture log;  // nothing may reach a limited stdout file
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        defaults.setString("big", std::string(4096, 'x'));
        wrote = defaults.synchronize();
        setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_TRUE(log.contains("write failed"));
    }
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(defaults.stringForKey("big")->size(), 4096u);  // kept in memory
    EXPECT_EQ(UserDefaults(file).stringForKey("kept"), "before");
    EXPECT_FALSE(UserDefaults(file).stringForKey("big"));
    for (const auto& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }

    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).stringForKey("big")->size(), 4096u);
}

TEST_F(UserDefaultsTest, AValueWithoutPlistFormIsRefusedAndNullRemoves) {
    UserDefaults defaults(root / "refuse.plist");
    defaults.setString("k", "v");
    EXPECT_THROW(defaults.setObject("bad", Value(Value::Array{Value(nullptr)})), foundation::Error);
    EXPECT_FALSE(defaults.objectForKey("bad"));
    defaults.setObject("k", Value(nullptr));
    EXPECT_FALSE(defaults.objectForKey("k"));
}

// Text the file cannot hold whole is refused before it is stored, so the
// file keeps saving; dates past 2038 and before 1970 survive a restart (in
// whole seconds, as the XML form holds them).
TEST_F(UserDefaultsTest, WhatTheFileCannotHoldIsRefusedAndTheFileKeepsSaving) {
    const auto file = root / "whole.plist";
    {
        UserDefaults defaults(file);
        EXPECT_THROW(defaults.setString("nul", std::string("a\0b", 3)), foundation::Error);
        EXPECT_THROW(defaults.setString(std::string("k\0ey", 4), "v"), foundation::Error);
        EXPECT_THROW(defaults.setStringArray("list", {"ok", "\xE2"}), foundation::Error);
        EXPECT_FALSE(defaults.objectForKey("nul"));
        defaults.setObject("future", Value(foundation::Date::fromTimeIntervalSinceReferenceDate(3124137600.0)));
        defaults.setObject("past", Value(foundation::Date::fromTimeIntervalSinceReferenceDate(-3124137600.0)));
        defaults.setString("after", "saved");
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(file);
    EXPECT_FALSE(reread.loadError());
    EXPECT_EQ(reread.stringForKey("after"), "saved");
    EXPECT_EQ(reread.objectForKey("future"), Value(foundation::Date::fromTimeIntervalSinceReferenceDate(3124137600.0)));
    EXPECT_EQ(reread.objectForKey("past"), Value(foundation::Date::fromTimeIntervalSinceReferenceDate(-3124137600.0)));
}

// A file written elsewhere may hold what this one could not write back (a
// date past year 9999, text holding U+0000): that entry is said once, by its
// key and never its value, and left out; the rest is read, and the file
// keeps saving.
TEST_F(UserDefaultsTest, AnEntryTheFileCannotHoldIsLeftOutOnceAndTheRestKeepsSaving) {
    const Value stored(Value::Dictionary{{"QEVCurrentLanguageKey", Value("en")},
                                         {"LastSeen", foundation_test::placeholderDate()},
                                         {"count", Value(std::int64_t{3})}});
    const Value withText(Value::Dictionary{{"QEVCurrentLanguageKey", Value("en")},
                                           {"LastSeen", foundation_test::placeholderText()},
                                           {"count", Value(std::int64_t{3})}});
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a date past year 9999", foundation_test::binaryListWithDate(stored, 1e13)},
        {"UTF-16 text holding U+0000", foundation_test::binaryListWithNul(withText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::resetStandard();
        foundation_test::writeFile(preferencesFile(), c.file);
        foundation_test::LogCapture log;
        auto defaults = UserDefaults::standard();
        EXPECT_FALSE(defaults->loadError());
        EXPECT_EQ(defaults->stringForKey("QEVCurrentLanguageKey"), "en");
        EXPECT_EQ(defaults->integerForKey("count"), 3);
        EXPECT_FALSE(defaults->objectForKey("LastSeen"));

        defaults->setString("QEVCurrentLanguageKey", "ko");
        defaults->setBool("seen", true);
        EXPECT_TRUE(defaults->synchronize());
        const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("'LastSeen'") != std::string::npos;
        });
        EXPECT_EQ(mentions, 1);
        EXPECT_FALSE(log.contains("write failed"));

        UserDefaults::resetStandard();
        auto reread = UserDefaults::standard();
        EXPECT_FALSE(reread->loadError());
        EXPECT_EQ(reread->stringForKey("QEVCurrentLanguageKey"), "ko");
        EXPECT_TRUE(reread->boolForKey("seen"));
        EXPECT_EQ(reread->integerForKey("count"), 3);
        EXPECT_FALSE(reread->objectForKey("LastSeen"));
    }
}

// An XML file another program wrote may hold numbers and dates libplist
// would read as other values: each such entry is left out, said once by
// its key and never its value, and the rest loads and keeps saving.
TEST_F(UserDefaultsTest, AnXMLEntryThatCannotBeReadExactlyIsLeftOutOnce) {
    foundation_test::writeFile(preferencesFile(),
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                               "<key>QEVCurrentLanguageKey</key><string>en</string>"
                               "<key>launches</key><integer>0100</integer>"
                               "<key>LastSeen</key><date>2024-02-30T00:00:00Z</date>"
                               "<key>ratio</key><real>abc</real>"
                               "<key>count</key><integer>3</integer></dict></plist>");
    foundation_test::LogCapture log;
    auto defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults->loadError());
    EXPECT_EQ(defaults->stringForKey("QEVCurrentLanguageKey"), "en");
    EXPECT_EQ(defaults->integerForKey("count"), 3);
    for (const char* key : {"launches", "LastSeen", "ratio"}) {
        EXPECT_FALSE(defaults->objectForKey(key)) << key;
        const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find("'" + std::string(key) + "'") != std::string::npos;
        });
        EXPECT_EQ(mentions, 1) << key;
    }
    EXPECT_FALSE(log.contains("0100"));
    EXPECT_FALSE(log.contains("2024-02-30"));

    defaults->setString("QEVCurrentLanguageKey", "ko");
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_FALSE(log.contains("write failed"));
    UserDefaults::resetStandard();
    auto reread = UserDefaults::standard();
    EXPECT_FALSE(reread->loadError());
    EXPECT_EQ(reread->stringForKey("QEVCurrentLanguageKey"), "ko");
    EXPECT_EQ(reread->integerForKey("count"), 3);
    EXPECT_FALSE(reread->objectForKey("launches"));
}

// A write replaces the file but keeps who may read it; a new file is the
// user's alone.
TEST_F(UserDefaultsTest, AWriteKeepsTheFilesPermissionsAndANewFileIsPrivate) {
    const auto permissions = [](const fs::path& file) {
        return fs::status(file).permissions() & fs::perms::mask;
    };
    const auto file = root / "private.plist";
    UserDefaults defaults(file);
    defaults.setString("QEVCurrentLanguageKey", "en");
    EXPECT_EQ(permissions(file), fs::perms::owner_read | fs::perms::owner_write);

    for (auto kept : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                      fs::perms::owner_read | fs::perms::owner_write}) {
        fs::permissions(file, kept);
        defaults.setString("QEVCurrentLanguageKey", "ko");
        EXPECT_EQ(permissions(file), kept);
    }
    EXPECT_EQ(UserDefaults(file).stringForKey("QEVCurrentLanguageKey"), "ko");
}

// A raw NUL byte makes an XML file malformed (the reader could not hold
// the text whole): it is reported and read as empty, and the file keeps
// saving.
TEST_F(UserDefaultsTest, AnXMLFileWithARawNulStartsEmptyAndKeepsSaving) {
    const Value stored(
        Value::Dictionary{{"QEVCurrentLanguageKey", Value("en")}, {"note", foundation_test::placeholderText()}});
    foundation_test::writeFile(preferencesFile(), foundation_test::xmlListWithNul(stored));
    foundation_test::LogCapture log;
    auto defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults->loadError());
    EXPECT_FALSE(defaults->objectForKey("note"));
    defaults->setString("QEVCurrentLanguageKey", "ko");
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_FALSE(log.contains("write failed"));

    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard()->loadError());
    EXPECT_EQ(UserDefaults::standard()->stringForKey("QEVCurrentLanguageKey"), "ko");
}

TEST_F(UserDefaultsTest, SandboxFoldersAreMadeOnDemandUnderTheChosenHome) {
    EXPECT_EQ(foundation::Application::homeDirectory(), root / "home");
    EXPECT_EQ(foundation::Application::documentsDirectory(), root / "home" / "Documents");
    EXPECT_EQ(foundation::Application::libraryDirectory(), root / "home" / "Library");
    EXPECT_EQ(foundation::Application::preferencesDirectory(), root / "home" / "Library" / "Preferences");
    EXPECT_EQ(foundation::Application::cachesDirectory(), root / "home" / "Library" / "Caches");
    EXPECT_TRUE(fs::is_directory(root / "home" / "Library" / "Caches"));

    foundation_test::writeFile(root / "blocked", "a file where the home should be");
    foundation::Application::setHomeDirectory(root / "blocked");
    EXPECT_THROW(foundation::Application::libraryDirectory(), foundation::Error);
}

}  // namespace
