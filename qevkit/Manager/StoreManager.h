#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Manager/KeyValueDatabase.h"
#include "Manager/StoreManagerProtocol.h"

namespace qev {

// The module's persistent key-value store: the LevelDB database "QEV.ldb" in
// the host application's Library folder, with synchronous writes. Its
// record format is StoreManagerProtocol's and is read by other programs, so
// it does not change.
//
// The token it keeps is a secret stored as plain bytes (that is the
// format), so the database folder is readable by its owner only, and no
// value read or written is ever logged.
//
// When the database cannot be opened (folder not writable, held by another
// process), the store says so once through the logger and keeps working in
// memory: writes and reads behave the same for the rest of the process but
// nothing persists.
class StoreManager final : public StoreManagerProtocol {
public:
    static constexpr const char* databaseName = "QEV.ldb";

    // The module's store, opened in Library/QEV.ldb on first use.
    static StoreManager& shared();

    // A store over the database folder `databasePath`, opened now.
    explicit StoreManager(std::filesystem::path databasePath);
    ~StoreManager() override;

    StoreManager(const StoreManager&) = delete;
    StoreManager& operator=(const StoreManager&) = delete;

    const std::filesystem::path& databasePath() const { return databasePath_; }
    // False when the store runs in memory only.
    bool isPersistent() const { return levelDB_ != nullptr; }

    void wipeout() override;

protected:
    std::optional<std::string> object(std::string_view key) const override;
    void setObject(std::string_view key, std::string_view bytes) override;
    void removeObject(std::string_view key) override;

private:
    void reportFailure(const std::string& operation, const std::string& reason) const;

    std::filesystem::path databasePath_;
    std::unique_ptr<KeyValueDatabase> levelDB_;
    // The records while the database is unavailable.
    mutable std::mutex memoryMutex_;
    std::map<std::string, std::string, std::less<>> memory_;
};

}  // namespace qev
