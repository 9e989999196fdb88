/*
 * Checks StoreManager at two levels: what its typed reads give back, and which bytes LevelDB holds
 * afterwards. A test that reads the folder directly first lets its store go out of scope, because
 * LevelDB allows one open handle to a database at a time. Values go in through a free form with
 * text keys or a form with StoreKey, and both reach the same records in different formats. Further
 * tests cover the folder's permissions, the fallback to memory when the database cannot be opened,
 * and the log, which must not contain values.
 */
#include <gtest/gtest.h>
#include <leveldb/db.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Define/K.h"
#include "Define/KChoiceTableJSON.h"
#include "Manager/StoreManager.h"
#include "foundation/Logger.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_store_tests {

namespace fs = std::filesystem;
using qev::StoreManager;

// The record under `key` as LevelDB itself reads it from the folder, or none.
std::optional<std::string> coreRecordOnDisk(const fs::path& database, const std::string& key) {
    leveldb::DB* raw = nullptr;
    // The default options do not create a missing database, so a store that wrote nothing to disk
    // shows up as a failed open.
    leveldb::Options options;
    const leveldb::Status opened = leveldb::DB::Open(options, database.string(), &raw);
    EXPECT_TRUE(opened.ok()) << opened.ToString();
    if (!opened.ok()) return std::nullopt;
    // Owns the handle, so that every return below closes the database and the caller can open a
    // store on it again.
    std::unique_ptr<leveldb::DB> db(raw);
    std::string value;
    const leveldb::Status status = db->Get(leveldb::ReadOptions(), key, &value);
    // A missing key is an ordinary answer; other read errors fail the test.
    if (status.IsNotFound()) return std::nullopt;
    EXPECT_TRUE(status.ok()) << status.ToString();
    return value;
}

// Every log line while it lives.
class CoreLogCapture {
public:
    // The sink holds this object's address and replaces the sink set before. Keep one capture
    // alive at a time, since the destructor clears the sink rather than restoring an earlier one.
    CoreLogCapture() {
        foundation::Logger::shared().setSink(
            [this](foundation::Logger::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~CoreLogCapture() { foundation::Logger::shared().setSink(nullptr); }
    std::vector<std::string> lines;
};

// Gives each test an empty folder of its own, named after the test. The folder is cleared before a
// test and not after it, so the files of the last run stay for inspection.
class CoreStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "store" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Only the path is set; the store, or a case that wants something else there, creates what
        // lies at it.
        database = folder / StoreManager::databaseName;
    }

    fs::path folder;
    fs::path database;
};

// Each case writes one value through the free form, closes the store, reads
// the record with LevelDB directly, then reopens the store and reads the
// value back.
TEST_F(CoreStoreTest, FreeFormBytesOnDiskAndRoundTrip) {
    // The functions take the store as an argument because writing and reading back happen on two
    // different StoreManager objects.
    struct Case {
        const char* name;
        std::function<void(StoreManager&)> write;
        std::string bytes;
        std::function<void(StoreManager&)> readBack;
    };
    const std::string key = "k";
    // Text is stored as its bare bytes, other values as JSON. A text read decodes the record if it
    // is a JSON string literal and otherwise returns the bytes, so text that carries its own
    // quotes comes back without them.
    const Case cases[] = {
        {"text", [&](StoreManager& s) { s.set(key, std::string("tok-한글 1")); }, "tok-한글 1",
         [&](StoreManager& s) { EXPECT_EQ(s.get<std::string>(key), "tok-한글 1"); }},
        {"textThatIsAJsonStringLiteral", [&](StoreManager& s) { s.set(key, std::string("\"word\"")); }, "\"word\"",
         [&](StoreManager& s) { EXPECT_EQ(s.get<std::string>(key), "word"); }},
        {"textThatIsJsonNumber", [&](StoreManager& s) { s.set(key, std::string("42")); }, "42",
         [&](StoreManager& s) {
             EXPECT_EQ(s.get<std::string>(key), "42");
             // The record does not keep the type it was written as: the text 42 and the number 42
             // leave the same two bytes.
             EXPECT_EQ(s.get<int>(key), 42);
         }},
        {"number", [&](StoreManager& s) { s.set(key, 42); }, "42",
         [&](StoreManager& s) {
             EXPECT_EQ(s.get<int>(key), 42);
             EXPECT_EQ(s.get<double>(key), 42.0);
             // Reads do not convert between numbers and booleans, in either direction.
             EXPECT_EQ(s.get<bool>(key), std::nullopt);
         }},
        {"boolean", [&](StoreManager& s) { s.set(key, true); }, "true",
         [&](StoreManager& s) {
             EXPECT_EQ(s.get<bool>(key), true);
             EXPECT_EQ(s.get<int>(key), std::nullopt);
         }},
        {"emptyValueIsNullNotRemoval", [&](StoreManager& s) { s.set<std::string>(key, std::nullopt); }, "null",
         [&](StoreManager& s) {
             // A text read falls back to the raw bytes, so a stored null comes back as the word
             // null, while typed reads see no value.
             EXPECT_EQ(s.get<std::string>(key), "null");
             EXPECT_EQ(s.get<int>(key), std::nullopt);
             EXPECT_EQ(s.get<bool>(key), std::nullopt);
         }},
        {"emptyNumberIsNullToo", [&](StoreManager& s) { s.set<int>(key, std::nullopt); }, "null",
         [&](StoreManager& s) { EXPECT_EQ(s.get<int>(key), std::nullopt); }},
        {"vocabularyCase", [&](StoreManager& s) { s.set(key, qev::K::Carrier(qev::K::Carrier::LGU)); }, "\"LGU\"",
         [&](StoreManager& s) {
             EXPECT_EQ(s.get<qev::K::Carrier>(key), qev::K::Carrier::LGU);
             EXPECT_EQ(s.get<std::string>(key), "LGU");
         }},
        {"numberWithoutJsonFormIsEmpty", [&](StoreManager& s) { s.set(key, std::numeric_limits<double>::quiet_NaN()); },
         "",
         [&](StoreManager& s) {
             EXPECT_EQ(s.get<double>(key), std::nullopt);
             EXPECT_EQ(s.get<std::string>(key), std::nullopt);
         }},
        {"textThatIsNotUtf8ReadsAsNone", [&](StoreManager& s) { s.set(key, std::string("\xff\xfe")); }, "\xff\xfe",
         [&](StoreManager& s) { EXPECT_EQ(s.get<std::string>(key), std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one key, so each starts without the record of the case before.
        fs::remove_all(database);
        {
            // The inner scope closes the store before the folder is opened directly; with the
            // store still alive LevelDB would refuse the second open.
            StoreManager store(database);
            ASSERT_TRUE(store.isPersistent());
            c.write(store);
        }
        // The result is optional, so a missing record differs from any expected bytes.
        EXPECT_EQ(coreRecordOnDisk(database, key), c.bytes);
        StoreManager reopened(database);
        c.readBack(reopened);
    }
}

TEST_F(CoreStoreTest, MissingRemovedAndWipedKeysReadAsNone) {
    StoreManager store(database);
    EXPECT_EQ(store.get<std::string>("never"), std::nullopt);
    store.set("a", std::string("1"));
    store.set("b", 2);
    store.remove("a");
    EXPECT_EQ(store.get<std::string>("a"), std::nullopt);
    EXPECT_EQ(store.get<int>("b"), 2);
    // Removing an absent key is harmless and leaves the other records alone.
    store.remove("not there");
    EXPECT_EQ(store.get<int>("b"), 2);
    store.set(StoreManager::StoreKey::isPushOn, true);
    store.wipeout();
    EXPECT_EQ(store.get<int>("b"), std::nullopt);
    // Wiping clears records of both forms, not just the free-form ones.
    EXPECT_EQ(store.get<bool>(StoreManager::StoreKey::isPushOn), std::nullopt);
}

TEST_F(CoreStoreTest, BothFormsAddressTheSameRecordWithTheirOwnFormat) {
    {
        StoreManager store(database);
        store.set(StoreManager::StoreKey::isPushOn, true);
        EXPECT_EQ(store.get<bool>(StoreManager::StoreKey::isPushOn), true);
        // The free form can read a boolean that the store-key form wrote, but the reverse fails
        // below.
        EXPECT_EQ(store.get<bool>("isPushOn"), true);
        // Replaces the record written above, since the raw value of the store key is the same
        // text.
        store.set("isPushOn", std::string("on"));
        // Free-form text is no JSON object of the store-key form.
        EXPECT_EQ(store.get<bool>(StoreManager::StoreKey::isPushOn), std::nullopt);
        EXPECT_EQ(store.get<std::string>(StoreManager::StoreKey::isPushOn), std::nullopt);
        store.set(StoreManager::StoreKey::isPushOn, std::string("on"));
        // A value is written just before, so that the empty write has something to delete. In the
        // free form the same call would leave a null record.
        store.set<bool>(StoreManager::StoreKey::isPushOn, std::nullopt);
    }
    // An empty store-key write removes the record.
    EXPECT_EQ(coreRecordOnDisk(database, "isPushOn"), std::nullopt);
    EXPECT_EQ(rawValue(StoreManager::StoreKey::isPushOn), "isPushOn");
    EXPECT_EQ(StoreManager::StoreKey_fromRawValue("ispushon"), std::nullopt);
}

TEST_F(CoreStoreTest, DatabaseFolderIsReadableByItsOwnerOnly) {
    fs::create_directories(database);
    // Opened to everyone first, to show that the store narrows a folder that already exists and
    // does not just create new ones narrow.
    fs::permissions(database, fs::perms::all, fs::perm_options::replace);
    StoreManager store(database);
    ASSERT_TRUE(store.isPersistent());
    store.set("accessToken", std::string("secret"));
    struct stat info {};
    ASSERT_EQ(::stat(database.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 is full access for the
    // owner and none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The parent folder does not exist either, so the store has to create the whole path.
    fs::path fresh = folder / "fresh" / StoreManager::databaseName;
    StoreManager created(fresh);
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(CoreStoreTest, UnopenableStoreSaysSoOnceAndKeepsWorkingInMemory) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    // Declared outside the table because the second case fills it and the store in it must stay
    // open while the loop body runs.
    std::unique_ptr<StoreManager> holder;
    const Case cases[] = {
        {"pathIsAFile", [&] { std::ofstream(database) << "not a database"; }},
        {"heldByAnotherStore", [&] { holder = std::make_unique<StoreManager>(database); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the plain file that the first case leaves at this path.
        fs::remove_all(database);
        c.prepare();
        // Starts after the preparation, so that only the lines of the store that fails to open are
        // counted.
        CoreLogCapture log;
        StoreManager store(database);
        EXPECT_FALSE(store.isPersistent());
        store.set("accessToken", std::string("tok-secret"));
        store.set("n", 7);
        EXPECT_EQ(store.get<std::string>("accessToken"), "tok-secret");
        EXPECT_EQ(store.get<int>("n"), 7);
        store.set<std::string>("accessToken", std::nullopt);
        EXPECT_EQ(store.get<std::string>("accessToken"), "null");
        store.wipeout();
        EXPECT_EQ(store.get<int>("n"), std::nullopt);
        // One line in all, from the opening; the reads and writes that follow in memory add none.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("cannot be opened"), std::string::npos) << log.lines[0];
        // Closes the store that held the database, so that the case leaves no lock behind.
        holder.reset();
    }
}

TEST_F(CoreStoreTest, ValuesNeverReachTheLog) {
    // Declared before both stores, so it is destroyed after them and also catches what they log
    // while closing.
    CoreLogCapture log;
    {
        StoreManager store(database);
        store.set("accessToken", std::string("tok-never-logged"));
        EXPECT_EQ(store.get<std::string>("accessToken"), "tok-never-logged");
        store.remove("accessToken");
        store.wipeout();
    }
    // The first store worked on disk. Putting a file in the folder's place sends the second one
    // down the in-memory path, whose warning must not contain the value either.
    fs::remove_all(database);
    std::ofstream(database) << "blocked";
    StoreManager blocked(database);
    blocked.set("accessToken", std::string("tok-never-logged"));
    EXPECT_EQ(blocked.get<std::string>("accessToken"), "tok-never-logged");
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("tok-never-logged"), std::string::npos) << line;
}

}  // namespace core_store_tests
