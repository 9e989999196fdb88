#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace leveldb {
class DB;
}

namespace qev {

// A thin wrapper over one LevelDB database: byte strings by string key.
//
// The database is a folder; open() creates it when missing, readable and
// writable by its owner only (it holds the session token), and narrows an
// existing folder to the owner too. With `safe` on, every write is
// synchronous: it returns only after the data is durable.
//
// LevelDB serves one process at a time: a second open of the same folder
// fails while the first is open. Thread safe (LevelDB's own guarantee).
class KeyValueDatabase {
public:
    // Why a database could not be opened. The message names the folder and
    // LevelDB's reason.
    class OpenError : public std::runtime_error {
    public:
        explicit OpenError(const std::string& message) : std::runtime_error(message) {}
    };

    // Throws OpenError.
    static std::unique_ptr<KeyValueDatabase> open(const std::filesystem::path& folder);
    ~KeyValueDatabase();

    KeyValueDatabase(const KeyValueDatabase&) = delete;
    KeyValueDatabase& operator=(const KeyValueDatabase&) = delete;

    const std::filesystem::path& path() const { return path_; }

    bool safe() const { return safe_; }
    void setSafe(bool safe) { safe_ = safe; }

    // The bytes under `key`, or none. A read error counts as none; its
    // reason goes to `error` when given.
    std::optional<std::string> object(std::string_view key, std::string* error = nullptr) const;
    // False when the write failed; the reason goes to `error` when given.
    bool setObject(std::string_view key, std::string_view bytes, std::string* error = nullptr);
    bool removeObject(std::string_view key, std::string* error = nullptr);
    bool removeAllObjects(std::string* error = nullptr);

private:
    KeyValueDatabase(std::filesystem::path path, leveldb::DB* db);

    std::filesystem::path path_;
    std::unique_ptr<leveldb::DB> db_;
    bool safe_ = false;
};

}  // namespace qev
