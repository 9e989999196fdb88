/*
 * Sends each record operation to LevelDB when levelDB_ is set and otherwise to a map guarded by a
 * mutex. The constructor settles which one is used, and no later call switches between them or
 * copies records across. Database errors end in the log: callers of the write and remove
 * operations get no result to check.
 */
#include "Manager/StoreManager.h"

#include <utility>

#include "foundation/Application.h"
#include "foundation/Logger.h"

namespace qev {

namespace {

// The Library folder, or an empty path when the sandbox cannot give one.
std::filesystem::path storeLibraryFolder(std::string& reason) {
    try {
        return foundation::Application::libraryDirectory();
    } catch (const std::exception& e) {
        reason = e.what();
        return {};
    }
}

}  // namespace

StoreManager& StoreManager::shared() {
    // The initialiser runs once even when threads race here, and the store is never deleted, so it
    // stays usable while other statics are destroyed.
    static auto* store = [] {
        std::string reason;
        const std::filesystem::path library = storeLibraryFolder(reason);
        if (library.empty()) {
            foundation::Logger::shared().error("QEVKit: the key-value store has no Library folder (" + reason +
                                               "); it keeps its records in memory only");
            return new StoreManager(std::filesystem::path());
        }
        return new StoreManager(library / databaseName);
    }();
    return *store;
}

StoreManager::StoreManager(std::filesystem::path databasePath) : databasePath_(std::move(databasePath)) {
    // An empty path selects the map without logging here, since shared() has already logged the
    // cause.
    if (databasePath_.empty()) return;
    try {
        levelDB_ = KeyValueDatabase::open(databasePath_);
        levelDB_->setSafe(true);
    } catch (const std::exception& e) {
        foundation::Logger::shared().error(std::string("QEVKit: the key-value store cannot be opened (") + e.what() +
                                           "); it keeps its records in memory only");
    }
}

StoreManager::~StoreManager() = default;

void StoreManager::reportFailure(const std::string& operation, const std::string& reason) const {
    // The reason comes from LevelDB and names files, never values.
    foundation::Logger::shared().error("QEVKit: the key-value store failed to " + operation + ": " + reason);
}

std::optional<std::string> StoreManager::object(std::string_view key) const {
    if (levelDB_) {
        std::string error;
        auto bytes = levelDB_->object(key, &error);
        // The error text, not an empty result, tells a failed read from a missing key.
        if (!error.empty()) reportFailure("read", error);
        return bytes;
    }
    std::lock_guard lock(memoryMutex_);
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    return std::nullopt;
}

void StoreManager::setObject(std::string_view key, std::string_view bytes) {
    if (levelDB_) {
        std::string error;
        if (!levelDB_->setObject(key, bytes, &error)) reportFailure("write", error);
        // Returns after a failure too: a record put in memory_ would never be found, as object()
        // reads only the database while it is open.
        return;
    }
    std::lock_guard lock(memoryMutex_);
    memory_.insert_or_assign(std::string(key), std::string(bytes));
}

void StoreManager::removeObject(std::string_view key) {
    if (levelDB_) {
        std::string error;
        if (!levelDB_->removeObject(key, &error)) reportFailure("remove", error);
        return;
    }
    std::lock_guard lock(memoryMutex_);
    // Erases by iterator because find() accepts a string_view through std::less<>, while erase()
    // by key would need a std::string before C++23.
    if (auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
}

void StoreManager::wipeout() {
    if (levelDB_) {
        std::string error;
        if (!levelDB_->removeAllObjects(&error)) reportFailure("remove everything", error);
        return;
    }
    std::lock_guard lock(memoryMutex_);
    memory_.clear();
}

}  // namespace qev
