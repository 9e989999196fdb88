#include <gtest/gtest.h>
#include <leveldb/db.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Define/K.h"
#include "Manager/StoreManager.h"
#include "Manager/UserManager.h"
#include "foundation/Application.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_user_tests {

namespace fs = std::filesystem;
using qev::UserManager;

// LevelDB lets one process hold a database at a time, and the module's
// store keeps its database open for good. What it made durable is read from
// a copy of its folder, as another program would find it after a crash.
std::optional<std::string> coreDurableRecord(const fs::path& database, const std::string& key) {
    const fs::path copy = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "store-copy";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(database)) {
        if (entry.path().filename() != "LOCK") fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    leveldb::DB* raw = nullptr;
    const leveldb::Status opened = leveldb::DB::Open(leveldb::Options(), copy.string(), &raw);
    EXPECT_TRUE(opened.ok()) << opened.ToString();
    if (!opened.ok()) return std::nullopt;
    std::unique_ptr<leveldb::DB> db(raw);
    std::string value;
    if (!db->Get(leveldb::ReadOptions(), key, &value).ok()) return std::nullopt;
    return value;
}

std::uintmax_t coreWriteLogSize(const fs::path& database) {
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(database)) {
        if (entry.path().extension() == ".log") size += entry.file_size();
    }
    return size;
}

class CoreUserManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The sandbox the module's store opens in, unless an earlier test
        // already opened it elsewhere.
        const fs::path home = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "user-home";
        fs::remove_all(home);
        foundation::Application::setHomeDirectory(home);
    }
    static void TearDownTestSuite() { foundation::Application::setHomeDirectory({}); }
};

TEST_F(CoreUserManagerTest, RelaysStartEmptyAndGiveTheirValueOnSubscription) {
    auto& user = UserManager::shared();
    std::vector<bool> verified;
    std::vector<std::optional<qev::K::Carrier>> carriers;
    auto a = user.rx().isAlreadyAuthenticated().asObservable().subscribe([&](bool v) { verified.push_back(v); });
    auto b = user.rx().selectedCarrier().asObservable().subscribe(
        [&](const std::optional<qev::K::Carrier>& c) { carriers.push_back(c); });
    EXPECT_EQ(verified, std::vector<bool>{false});
    ASSERT_EQ(carriers.size(), 1u);
    EXPECT_EQ(carriers[0], std::nullopt);
    EXPECT_EQ(user.rx().selectedNation().value(), std::nullopt);
    EXPECT_EQ(user.rx().selectedJob().value(), std::nullopt);

    // Whoever holds a relay can set it.
    user.rx().selectedCarrier().accept(qev::K::Carrier::KTmvno);
    ASSERT_EQ(carriers.size(), 2u);
    EXPECT_EQ(carriers[1], qev::K::Carrier::KTmvno);
    user.rx().selectedCarrier().accept(std::nullopt);
    a.dispose();
    b.dispose();
    EXPECT_EQ(user.disposeBag().count(), 0u);
}

TEST_F(CoreUserManagerTest, TokenIsWrittenThroughToTheStore) {
    auto& user = UserManager::shared();
    user.setAccessToken("tok-abc.123");
    EXPECT_EQ(user.accessToken(), "tok-abc.123");
    const fs::path database = qev::StoreManager::shared().databasePath();
    ASSERT_TRUE(qev::StoreManager::shared().isPersistent());
    EXPECT_EQ(coreDurableRecord(database, "accessToken"), "tok-abc.123");

    // No token is stored as the JSON text null; the record stays.
    user.setAccessToken(std::nullopt);
    EXPECT_EQ(user.accessToken(), std::nullopt);
    EXPECT_EQ(coreDurableRecord(database, "accessToken"), "null");

    // An unchanged token is written again.
    user.setAccessToken("same");
    const auto before = coreWriteLogSize(database);
    user.setAccessToken("same");
    EXPECT_GT(coreWriteLogSize(database), before);
    EXPECT_EQ(coreDurableRecord(database, "accessToken"), "same");
    user.setAccessToken(std::nullopt);
}

TEST(CoreUserErrorTest, DebugDescription) {
    EXPECT_EQ(qev::debugDescription(qev::UserError::unknown), "Unknown error occurred.");
}

}  // namespace core_user_tests
