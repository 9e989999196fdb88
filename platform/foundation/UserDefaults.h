#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Data.h"
#include "foundation/Value.h"

namespace foundation {

// Typed settings kept in a property-list file. The standard defaults live in
// the host application's sandbox, `Library/Preferences/<bundle identifier>.plist`
// (the main bundle's identifier, else the executable's name), and are read
// back by the next run.
//
// Every change is written through at once: the whole dictionary is written
// to a temporary file which then replaces the old one, so a crash or a
// failed write never loses what was stored before. A failed write keeps the
// value in memory, is reported through the Logger, and makes `synchronize`
// answer false until a later write succeeds.
//
// What the file may hold is one definition, PropertyList's: every setter
// refuses (throwing foundation::Error, storing nothing) what the reader
// would refuse at the next start, so whatever a setter takes is read back.
//
// A file the reader refuses as a whole (malformed, nesting too deeply, not
// a dictionary) is moved aside, in the same folder, to
// `<name>.unreadable.plist` (`<name>.unreadable-2.plist` and on when that
// is taken), reported once, and the defaults start empty; no write ever
// replaces the file moved aside. An entry of a readable file that cannot be
// held (a value not read exactly, a date outside years 1-9999, text holding
// U+0000) is reported once, by its key and never its value, and left out;
// the file as it was is copied aside under the same kind of name before
// the next write saves the rest without it. If the file cannot be set
// aside, or cannot be read at all (a folder, no permission), nothing
// replaces it: values are kept in memory and `synchronize` answers false.
//
// Thread safe.
class UserDefaults {
public:
    static std::shared_ptr<UserDefaults> standard();
    // Drops the standard instance; the next `standard()` reads its file again
    // (as a new run would), at the sandbox and main bundle in effect then.
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);

    const std::filesystem::path& filePath() const { return file_; }
    // Why the file could not be read at creation, if it could not.
    std::optional<std::string> loadError() const;
    // Where the file, or a copy of it, was set aside at creation, if it was.
    std::optional<std::filesystem::path> setAsidePath() const;

    // Getters read the stored value, converting where the platform does:
    // numbers and "YES"/"true"/"1"-like text to Booleans, Booleans and number
    // text to numbers, numbers to text. Missing or unconvertible values give
    // false, 0, 0.0 or nullopt.
    std::optional<Value> objectForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    // nullopt unless the value is an array of text only.
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string value);
    void setStringArray(std::string_view key, const std::vector<std::string>& value);
    void setData(std::string_view key, Data value);
    // A null value removes the key. A value with a null inside has no
    // property-list form and throws foundation::Error, storing nothing.
    // Every setter does the same for what the file cannot hold: a key or
    // text holding U+0000 or not valid UTF-8, a date outside years 1-9999.
    void setObject(std::string_view key, Value value);
    void removeObject(std::string_view key);

    // Writes the file if a previous write failed; true when everything is on
    // disk.
    bool synchronize();

private:
    void store(std::string_view key, std::optional<Value> value);
    bool writeLocked();
    // Moves (or copies) the file to a free `.unreadable` name beside it.
    void setAside(bool keepOriginal, const std::string& why);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Value::Dictionary values_;
    std::optional<std::string> loadError_;
    std::optional<std::filesystem::path> setAside_;
    // The file could not be set aside: no write may replace it.
    bool fileHeld_ = false;
    bool dirty_ = false;
};

}  // namespace foundation
