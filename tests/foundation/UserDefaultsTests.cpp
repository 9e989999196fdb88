/*
 * Tests how the defaults store loads, converts, refuses and saves values, by comparing what one
 * instance accepted with what a second instance reads from the same path. The fixture gives each
 * test a fresh folder, main bundle and home; tests of the shared instance call resetStandard() to
 * act out a restart, while the others build UserDefaults on a path under that folder. Files that
 * the setters would not produce are written straight to disk before the instance that reads them
 * is made. LogCapture objects are likewise created before the load or write whose messages are
 * counted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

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
    // The order matters: Info.plist must be on disk before the bundle path points at it, and the
    // shared instance is dropped last, so the next standard() is built from this bundle's
    // identifier and this home rather than from an earlier test's.
    void SetUp() override {
        root = foundation_test::freshFolder();
        foundation_test::writeFile(root / "Host.app" / "Info.plist",
                                   foundation::PropertyList::serialize(
                                       Value(Value::Dictionary{{"CFBundleIdentifier", Value("com.example.host")}})));
        foundation::Bundle::setMainBundlePath(root / "Host.app");
        foundation::Application::setHomeDirectory(root / "home");
        UserDefaults::resetStandard();
    }
    // Undoes SetUp in reverse. The shared instance goes first, while the paths it was built on are
    // still set; leaving it or the paths behind would let a later test in the process work on this
    // test's folder.
    void TearDown() override {
        UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
        foundation::Bundle::setMainBundlePath({});
    }
    // Spelled out by hand instead of being asked of UserDefaults, so that comparing it with
    // filePath() is a real check. The file name is the bundle identifier followed by .plist.
    fs::path preferencesFile() const { return root / "home" / "Library" / "Preferences" / "com.example.host.plist"; }
    // New for each test. The bundle, the home and the separate .plist files used below are kept
    // under it, so tests do not see each other's files.
    fs::path root;
};

// Stores one key of each supported kind, saves, and reads the keys back through a new shared
// instance. That the two pointers differ shows the values came from the file and not from the
// object that set them.
TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart) {
    auto defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->filePath(), preferencesFile());
    defaults->setString("QEVCurrentLanguageKey", "ko");
    defaults->setBool("onboarded", true);
    defaults->setInteger("launches", -3);
    defaults->setDouble("ratio", 0.25);
    defaults->setStringArray("recent", {"하나", "two"});
    // The length is passed because the bytes start with a NUL: built from the literal alone, the
    // string would be empty and the test would prove nothing about binary data.
    defaults->setData("blob", foundation::Data::fromString(std::string("\0\1\2", 3)));
    defaults->setObject("nested", Value(Value::Dictionary{{"list", Value(Value::Array{Value(1), Value("x")})}}));
    defaults->setString("gone", "soon");
    // Set and removed before the save, so the restart also shows that a removal reaches the file.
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
    // Checks a value two levels down: nested is a dictionary, its list is an array, and index 1 of
    // [1, "x"] is "x". The integer before it shows that nested arrays may mix types.
    EXPECT_EQ(restarted->objectForKey("nested")->find("list")->arrayValue()->at(1), Value("x"));
    EXPECT_FALSE(restarted->objectForKey("gone"));
}

// Getters convert where a sensible reading exists and otherwise give the type's empty answer:
// false, 0 or nullopt. No file exists at this path beforehand, so the instance starts empty.
TEST_F(UserDefaultsTest, GettersConvertAsThePlatformDoes) {
    UserDefaults defaults(root / "conversions.plist");
    defaults.setString("yes", "YES");
    defaults.setString("number", " 42 ");
    defaults.setString("word", "hello");
    defaults.setInteger("seven", 7);
    defaults.setDouble("half", 2.5);
    defaults.setObject("mixed", Value(Value::Array{Value("a"), Value(1)}));

    // The string YES and the non-zero integer 7 both count as true; a word with no such meaning
    // and a missing key both give false, so a caller cannot tell those two apart through this
    // getter.
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_TRUE(defaults.boolForKey("seven"));
    EXPECT_FALSE(defaults.boolForKey("word"));
    EXPECT_FALSE(defaults.boolForKey("missing"));
    // Spaces around the digits are ignored, so " 42 " gives 42; 2.5 loses its fraction and gives
    // 2; text that is no number gives 0 rather than an error.
    EXPECT_EQ(defaults.integerForKey("number"), 42);
    EXPECT_EQ(defaults.integerForKey("half"), 2);
    EXPECT_EQ(defaults.integerForKey("word"), 0);
    EXPECT_EQ(defaults.stringForKey("seven"), "7");
    EXPECT_EQ(defaults.stringForKey("missing"), std::nullopt);
    // One element that is not a string refuses the whole array: the caller gets nullopt, not a
    // shortened list holding just "a".
    EXPECT_EQ(defaults.stringArrayForKey("mixed"), std::nullopt);
    EXPECT_EQ(defaults.dataForKey("word"), std::nullopt);
}

// The files in the preferences folder, by name.
std::vector<std::string> preferencesFolder(const fs::path& file) {
    std::vector<std::string> names;
    // Takes the path of a file and lists the folder around it. That folder must exist, since this
    // form of directory_iterator throws when it cannot open it.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified, so the names are sorted to be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A file the reader refuses is moved aside under a name that says so,
// reported once; the defaults start empty, and no later write, nor a later
// refused file, replaces what was set aside.
TEST_F(UserDefaultsTest, AFileTheReaderRefusesIsSetAsideAndNeverReplaced) {
    // Cut off after a key, with neither a value nor the closing tags, so the parser itself must
    // fail.
    const std::string malformed = "<?xml version=\"1.0\"?><plist><dict><key>QEVCurrentLanguageKey</key>";
    // This one is a well-formed property list, but its top level is an array, where defaults need
    // a dictionary of keys.
    const std::string notDictionary = foundation::PropertyList::serialize(Value(Value::Array{Value("ko")}));
    // The second round overwrites the good file saved by the first, while the first refused file
    // still lies beside it. That forces a second name for setting aside.
    for (const std::string& file : {malformed, notDictionary}) {
        foundation_test::writeFile(preferencesFile(), file);
        UserDefaults::resetStandard();
        // Must exist before standard(), because the file is read, and the refusal logged, when the
        // shared instance is made.
        foundation_test::LogCapture log;
        auto defaults = UserDefaults::standard();
        EXPECT_TRUE(defaults->loadError().has_value());
        EXPECT_FALSE(defaults->stringForKey("QEVCurrentLanguageKey"));
        const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
            return line.find("unreadable") != std::string::npos;
        });
        EXPECT_EQ(mentions, 1);
        defaults->setString("QEVCurrentLanguageKey", "en");
        EXPECT_TRUE(defaults->synchronize());
    }
    // In byte order '-' comes before '.', so unreadable-2 sorts ahead of unreadable although it
    // was made later.
    EXPECT_EQ(preferencesFolder(preferencesFile()),
              (std::vector<std::string>{"com.example.host.plist", "com.example.host.unreadable-2.plist",
                                        "com.example.host.unreadable.plist"}));
    const fs::path folder = preferencesFile().parent_path();
    EXPECT_EQ(foundation_test::readFile(folder / "com.example.host.unreadable.plist"), malformed);
    EXPECT_EQ(foundation_test::readFile(folder / "com.example.host.unreadable-2.plist"), notDictionary);
    // The last restart reads what the second round saved: a refused file does not stop the
    // replacement from loading normally.
    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard()->loadError());
    EXPECT_EQ(UserDefaults::standard()->stringForKey("QEVCurrentLanguageKey"), "en");
}

// A file that cannot be read at all was not judged by the reader: it is
// neither moved nor replaced, and what is set stays in memory.
TEST_F(UserDefaultsTest, AFileThatCannotBeOpenedIsNeitherSetAsideNorReplaced) {
    // A folder stands where the file should be, so the path exists but cannot be read as a file.
    // The child inside it shows at the end that the same folder is still there with its content.
    fs::create_directories(preferencesFile() / "inside");
    auto defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults->loadError());
    defaults->setString("QEVCurrentLanguageKey", "ko");
    EXPECT_EQ(defaults->stringForKey("QEVCurrentLanguageKey"), "ko");
    // The value just set can be read from memory, yet the save reports failure: writing here would
    // replace something whose content was never seen.
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_TRUE(fs::is_directory(preferencesFile() / "inside"));
    // One name alone means that nothing was set aside and no temporary file was left behind.
    EXPECT_EQ(preferencesFolder(preferencesFile()), std::vector<std::string>{"com.example.host.plist"});
}

// A value nesting too deeply for the reader was once taken by the setter,
// written, and refused whole at the next start, and the next write then
// replaced the file: every other key was lost. Now the setter refuses it,
// and a file holding it (written by another program) is set aside whole.
TEST_F(UserDefaultsTest, AValueTheReaderWouldRefuseIsRefusedBySetterAndItsFileIsKept) {
    // The empty array is one level and the loop wraps it 255 times, giving 256 arrays; stored
    // under a key, the top dictionary adds one more level.
    Value nested(Value::Array{});
    for (int i = 0; i < 255; ++i) nested = Value(Value::Array{nested});
    {
        auto defaults = UserDefaults::standard();
        defaults->setString("QEVCurrentLanguageKey", "ko");
        EXPECT_THROW(defaults->setObject("deep", nested), foundation::Error);
        EXPECT_FALSE(defaults->objectForKey("deep"));
    }
    // There is no synchronize() before this restart: the setter writes by itself. The earlier key
    // must load, which shows that the refused value left no trace in the file.
    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard()->loadError());
    EXPECT_EQ(UserDefaults::standard()->stringForKey("QEVCurrentLanguageKey"), "ko");

    // The same file as another program would write it.
    std::string xml = foundation::PropertyList::serialize(
        Value(Value::Dictionary{{"QEVCurrentLanguageKey", Value("ko")}, {"deep", Value("x")}}));
    // Builds 256 opening tags, an empty array at the centre and 256 closing tags, so 257 arrays
    // deep. It is made as text because the setter refuses such a value.
    std::string deep;
    for (int i = 0; i < 256; ++i) deep += "<array>";
    deep += "<array/>";
    for (int i = 0; i < 256; ++i) deep += "</array>";
    // The 18 characters are the whole element: 8 for the opening tag, 1 for x and 9 for the
    // closing tag. If the serializer wrote it otherwise, find() would give npos and replace()
    // would throw, so the test could not pass by accident.
    xml.replace(xml.find("<string>x</string>"), 18, deep);
    foundation_test::writeFile(preferencesFile(), xml);
    UserDefaults::resetStandard();
    auto defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults->loadError());
    // A setter writes at once, so this is the moment when the original could be lost; the check
    // below compares the copy set aside byte for byte.
    defaults->setBool("seen", true);
    const fs::path aside = preferencesFile().parent_path() / "com.example.host.unreadable.plist";
    EXPECT_EQ(foundation_test::readFile(aside), xml);
}

// What the file may hold, at each bound and one past it: a value a setter
// takes reads back at the next start, exactly; one a setter refuses throws
// and stores nothing.
TEST_F(UserDefaultsTest, WhatASetterTakesTheNextStartReadsBack) {
    using foundation::Date;
    // Gives exactly the asked number of arrays, for levels of at least 1: one level is the empty
    // array alone, and three levels wrap it twice.
    auto nestedArrays = [](int levels) {
        Value value(Value::Array{});
        for (int i = 1; i < levels; ++i) value = Value(Value::Array{value});
        return value;
    };
    const int most = foundation::PropertyList::maxDepth - 1;  // the top dictionary is one level
    // The text in what labels a failure and is also the key the value is stored under, so it must
    // differ between rows. The date bounds count seconds from the start of 2001: the start of year
    // 1 lies 730485 days earlier, and 730485 * 86400 is 63113904000; the start of year 10000 lies
    // 2921574 days later, which gives 252423993600, the first second refused.
    const struct {
        const char* what;
        Value value;
        bool taken;
    } cases[] = {
        {"arrays nested to the bound", nestedArrays(most), true},
        {"arrays nested one past it", nestedArrays(most + 1), false},
        {"a dictionary at the bottom of the bound",
         [&] {
             // The dictionary is the first level, so the loop adds most - 1 arrays around it to
             // reach the bound. The number inside it does not count as a further level.
             Value value(Value::Dictionary{{"k", Value(1)}});
             for (int i = 1; i < most; ++i) value = Value(Value::Array{value});
             return value;
         }(),
         true},
        {"the first second of year 1", Value(Date::fromTimeIntervalSinceReferenceDate(-63113904000.0)), true},
        {"a second before it", Value(Date::fromTimeIntervalSinceReferenceDate(-63113904001.0)), false},
        {"the last second of year 9999", Value(Date::fromTimeIntervalSinceReferenceDate(252423993599.0)), true},
        {"a second after it", Value(Date::fromTimeIntervalSinceReferenceDate(252423993600.0)), false},
        {"the least integer", Value(std::numeric_limits<std::int64_t>::min()), true},
        {"the greatest integer", Value(std::numeric_limits<std::int64_t>::max()), true},
        {"infinity", Value(-std::numeric_limits<double>::infinity()), true},
        {"the least subnormal", Value(std::numeric_limits<double>::denorm_min()), true},
        {"tab, line feed and carriage return", Value("a\tb\nc\r\nd\r"), true},
        {"U+0001",
         Value(std::string("a\x01"
                           "b")),
         false},
        {"U+0000", Value(std::string("a\0b", 3)), false},
        {"U+FFFD", Value("a\uFFFDb"), true},
        {"U+FFFF",
         Value("a\xEF\xBF\xBF"
               "b"),
         false},
        {"text that is not UTF-8",
         Value("a\xE2"
               "b"),
         false},
        {"an empty key inside", Value(Value::Dictionary{{"", Value(true)}}), true},
        {"a key holding U+0001", Value(Value::Dictionary{{"a\x01", Value(true)}}), false},
        {"empty data", Value(foundation::Data()), true},
        {"a null inside", Value(Value::Array{Value()}), false},
    };
    const auto file = root / "bounds.plist";
    {
        // One instance takes the whole table, so accepted and refused values alternate on the same
        // file. A refused value that lingered in memory would spoil the synchronize() below.
        UserDefaults defaults(file);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.taken) {
                EXPECT_NO_THROW(defaults.setObject(c.what, c.value));
            } else {
                EXPECT_THROW(defaults.setObject(c.what, c.value), foundation::Error);
                EXPECT_FALSE(defaults.objectForKey(c.what));
            }
        }
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults restarted(file);
    EXPECT_FALSE(restarted.loadError());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.taken) {
            EXPECT_EQ(restarted.objectForKey(c.what), c.value);
        } else {
            EXPECT_FALSE(restarted.objectForKey(c.what));
        }
    }
    // Keys are held to the same rules.
    EXPECT_THROW(restarted.setBool(std::string("a\x01", 2), true), foundation::Error);
    // Setting aside would have hidden a file the reader could not take back, so its absence
    // confirms that the setters and the reader agree on the bounds.
    EXPECT_FALSE(fs::exists(root / "bounds.unreadable.plist"));
}

// Makes a real write fail through a process limit, then checks three places: memory keeps the new
// value, the file keeps the old content, and the folder holds no leftovers.
TEST_F(UserDefaultsTest, AFailedWriteLosesNothingAlreadyStored) {
    fs::path file = root / "failing.plist";
    UserDefaults defaults(file);
    defaults.setString("kept", "before");

    // Make the next write fail part-way: a file-size limit below the new
    // content (root ignores permissions, not this limit).
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with an error that the code under test can handle.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered, so the process can raise it again without privileges. 512
    // bytes is well below the 4096 that the next value needs.
    limited.rlim_cur = 512;
    bool wrote;
    {
        foundation_test::LogCapture log;  // nothing may reach a limited stdout file
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The setter tries to write at once and does not throw when that fails; synchronize() then
        // tries again and reports the failure by its result.
        defaults.setString("big", std::string(4096, 'x'));
        wrote = defaults.synchronize();
        // Lifted before the next check, because the limit covers the whole process and would also
        // cut short test output that goes to a file.
        setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_TRUE(log.contains("write failed"));
    }
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(defaults.stringForKey("big")->size(), 4096u);  // kept in memory
    // A fresh instance reads what is on disk, whereas defaults would answer from memory.
    EXPECT_EQ(UserDefaults(file).stringForKey("kept"), "before");
    EXPECT_FALSE(UserDefaults(file).stringForKey("big"));
    for (const auto& entry : fs::directory_iterator(root)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }

    // Nothing new is set here: the change that failed earlier is still pending, and the same
    // instance saves it once the limit is gone.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).stringForKey("big")->size(), 4096u);
}

// Null means two things by position: as the value itself it removes the key, and inside a
// container it has no property list form, so the setter throws.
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
        // E2 opens a three-byte UTF-8 sequence that never continues. One bad element refuses the
        // whole list, the valid "ok" included.
        EXPECT_THROW(defaults.setStringArray("list", {"ok", "\xE2"}), foundation::Error);
        EXPECT_FALSE(defaults.objectForKey("nul"));
        // 3124137600 seconds are 36159 days, which lead from the start of 2001 to the start of
        // 2100, past what a signed 32-bit count from 1970 can hold.
        defaults.setObject("future", Value(foundation::Date::fromTimeIntervalSinceReferenceDate(3124137600.0)));
        // The same distance backwards lands in January 1902, so its count from 1970 is negative.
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
// keeps saving. The file as it was is kept beside it, so the entry left
// out is not lost.
TEST_F(UserDefaultsTest, AnEntryTheFileCannotHoldIsLeftOutOnceAndTheRestKeepsSaving) {
    // Both lists put the affected entry between two ordinary ones, so reading must go on after it
    // as well as before it. The setters refuse such values, so the support helpers make the file
    // bytes.
    const Value stored(Value::Dictionary{{"QEVCurrentLanguageKey", Value("en")},
                                         {"LastSeen", foundation_test::placeholderDate()},
                                         {"count", Value(std::int64_t{3})}});
    const Value withText(Value::Dictionary{{"QEVCurrentLanguageKey", Value("en")},
                                           {"LastSeen", foundation_test::placeholderText()},
                                           {"count", Value(std::int64_t{3})}});
    // 1e13 seconds is about forty times the upper date bound tested above.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a date past year 9999", foundation_test::binaryListWithDate(stored, 1e13)},
        {"UTF-16 text holding U+0000", foundation_test::binaryListWithNul(withText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both rounds use one preferences file, so the instance left from the previous round must
        // go before the file is overwritten and read again.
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
        // The copy is found by its content and not by an exact name, since the second round finds
        // the first round's copy already in the folder.
        const auto names = preferencesFolder(preferencesFile());
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return name.find(".unreadable") != std::string::npos &&
                   foundation_test::readFile(preferencesFile().parent_path() / name) == c.file;
        }));
        // Counted after the setters and the save, so a message repeated on each write would fail
        // here, not just one repeated while loading.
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
    // Each bad entry is one that a lenient parser would accept with another value: read with C's
    // base prefixes, 0100 is octal 64; 30 February 2024 rolls over to 1 March; and atof turns abc
    // into 0. A good entry stands at either end to show that the rest is read.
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
        // The key is searched for with its quotes, as the message writes it, so that a line which
        // merely contains the word is not counted.
        const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find("'" + std::string(key) + "'") != std::string::npos;
        });
        EXPECT_EQ(mentions, 1) << key;
    }
    // Stored values may be private, so the log may name the key but must not repeat the text found
    // under it.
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
    // The mask limits the comparison to the permission bits.
    const auto permissions = [](const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; };
    const auto file = root / "private.plist";
    UserDefaults defaults(file);
    defaults.setString("QEVCurrentLanguageKey", "en");
    EXPECT_EQ(permissions(file), fs::perms::owner_read | fs::perms::owner_write);

    // The first mode also lets the group read, which a new file does not: a write that put a new
    // private file in place without copying the mode would fail here.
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
    // Unlike the binary file above, where one entry is left out and the rest is read, a raw NUL
    // breaks the XML itself, so loadError() is set and even the intact language key is not relied
    // on.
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

    // The restart shows that the file written after the failure is well formed, not a continuation
    // of the broken one.
    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard()->loadError());
    EXPECT_EQ(UserDefaults::standard()->stringForKey("QEVCurrentLanguageKey"), "ko");
}

// SetUp chooses the home without making its folders. Asking for a directory creates it, which the
// check on Caches shows.
TEST_F(UserDefaultsTest, SandboxFoldersAreMadeOnDemandUnderTheChosenHome) {
    EXPECT_EQ(foundation::Application::homeDirectory(), root / "home");
    EXPECT_EQ(foundation::Application::documentsDirectory(), root / "home" / "Documents");
    EXPECT_EQ(foundation::Application::libraryDirectory(), root / "home" / "Library");
    EXPECT_EQ(foundation::Application::preferencesDirectory(), root / "home" / "Library" / "Preferences");
    EXPECT_EQ(foundation::Application::cachesDirectory(), root / "home" / "Library" / "Caches");
    EXPECT_TRUE(fs::is_directory(root / "home" / "Library" / "Caches"));

    foundation_test::writeFile(root / "blocked", "a file where the home should be");
    // Choosing an unusable home does not fail by itself. The error comes with the first request
    // for a folder beneath it, since nothing can be created under a plain file; TearDown then
    // clears this home as usual.
    foundation::Application::setHomeDirectory(root / "blocked");
    EXPECT_THROW(foundation::Application::libraryDirectory(), foundation::Error);
}

}  // namespace
