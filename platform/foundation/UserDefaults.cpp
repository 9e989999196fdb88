/*
 * Keeps settings in an in-memory dictionary and rewrites the whole property-list file after a
 * change. The constructor loads the file and settles what becomes of one it cannot fully use.
 * Later the typed getters convert what objectForKey returns, and the setters go through store,
 * which checks the value, updates values_ and calls writeLocked. mutex_ guards the dictionary and
 * its state, while a separate mutex guards the shared standard instance. dirty_ records that
 * memory is ahead of the file, and fileHeld_, once set during construction, bars writing for the
 * object's whole life.
 */
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/Error.h"
#include "foundation/FileIO.h"
#include "foundation/Logger.h"
#include "foundation/PropertyList.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

std::mutex& defaultsStandardMutex() {
    static std::mutex mutex;
    return mutex;
}

// Use the reference only with defaultsStandardMutex held; nothing else guards the pointer.
std::shared_ptr<UserDefaults>& defaultsStandardInstance() {
    static std::shared_ptr<UserDefaults> instance;
    return instance;
}

std::string defaultsLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view defaultsTrim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Reads a number from the start of the text and ignores what follows a space, so "12 px" gives 12.
// The classic locale fixes '.' as the decimal point whatever the global locale is.
std::optional<double> defaultsParseNumber(std::string_view text) {
    text = defaultsTrim(text);
    if (text.empty()) return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail()) return std::nullopt;
    return value;
}

// Casting a double outside the int64 range is undefined, so the limits are tested first: 1e300
// gives the maximum, NaN and the infinities give 0, and -3.9 truncates to -3.
std::int64_t defaultsToInteger(double value) {
    if (!std::isfinite(value)) return 0;
    // The literal is 2^63, one above the largest int64, which a double cannot hold exactly; hence
    // >= and not >.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// A file that cannot be read counts as different, so setAside moves on to the next name rather
// than rely on a copy it could not compare.
bool sameContents(const std::filesystem::path& a, const std::filesystem::path& b) {
    try {
        return FileIO::read(a) == FileIO::read(b);
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    // Held through construction as well, so concurrent first callers share one instance and its
    // file is loaded once.
    std::lock_guard lock(defaultsStandardMutex());
    auto& instance = defaultsStandardInstance();
    if (!instance) {
        std::string name = Bundle::main()->bundleIdentifier().value_or("");
        if (name.empty()) name = Bundle::executablePath().filename().string();
        if (name.empty()) name = "application";
        instance = std::make_shared<UserDefaults>(Application::homeDirectory() / "Library" / "Preferences" /
                                                  (name + ".plist"));
    }
    return instance;
}

void UserDefaults::resetStandard() {
    std::lock_guard lock(defaultsStandardMutex());
    // Only this reference is dropped: a caller still holding the old pointer keeps that object and
    // its values.
    defaultsStandardInstance().reset();
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    // A missing file is no error: the defaults start empty, loadError_ stays unset and the first
    // change creates the file.
    if (!std::filesystem::exists(file_, ec)) return;
    std::vector<PropertyList::RefusedEntry> refused;
    try {
        Value root = PropertyList::read(file_, refused);
        if (const Value::Dictionary* dict = root.dictionaryValue()) {
            // The root is this reading's own and dropped here: its entries
            // are moved out, not copied (a copy would hold the file's values
            // twice while it is made).
            values_ = std::move(*const_cast<Value::Dictionary*>(dict));
        } else {
            loadError_ = "Preferences file is not a dictionary: " + file_.string();
        }
    } catch (const Error& e) {
        loadError_ = e.localizedDescription();
        // A file that could not be opened or read was not judged: it stays
        // where it is, and no write replaces it.
        if (e.domain() != PropertyList::errorDomain) {
            fileHeld_ = true;
            Logger::shared().warning(
                "UserDefaults: starting empty, the file could not be read, and nothing will "
                "replace it: " +
                *loadError_);
            return;
        }
    }
    if (loadError_) {
        refused.clear();
        values_.clear();
        // The file is moved, not copied, which frees its name for the next write.
        setAside(false, "UserDefaults: starting empty, the file could not be read: " + *loadError_);
        return;
    }
    if (refused.empty()) return;
    // An entry that could not be held would make every later write fail;
    // it is left out, and the file as it was is kept beside so that the
    // next write loses nothing of it. Only the key and the reason are
    // named, never the value.
    for (const auto& entry : refused) {
        const std::string name = entry.key.empty() ? "with a key that cannot be shown" : "'" + entry.key + "'";
        Logger::shared().warning("UserDefaults: entry " + name + " left out, it cannot be kept: " + entry.reason +
                                 ": " + file_.string());
    }
    // A copy this time, because the file stays in use: its accepted entries are already in
    // values_, and it is left as it is until the next change.
    setAside(true, "UserDefaults: the file as it was, with the entries left out");
}

// Runs during construction, so it sets members without taking mutex_. For prefs.plist it tries
// prefs.unreadable.plist, then prefs.unreadable-2.plist and on to 999. When no name works it sets
// fileHeld_, trading persistence for keeping the file.
void UserDefaults::setAside(bool keepOriginal, const std::string& why) {
    const std::string stem = file_.stem().string();
    const std::string extension = file_.extension().string();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        const std::filesystem::path aside = file_.parent_path() / (stem + suffix + extension);
        // symlink_status does not follow links, so a dangling link counts as a taken name too.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            // A start that wrote nothing before the next one finds its copy.
            if (keepOriginal && sameContents(aside, file_)) {
                setAside_ = aside;
                Logger::shared().warning(why + "; kept as " + aside.string());
                return;
            }
            continue;
        }
        if (keepOriginal) {
            std::filesystem::copy_file(file_, aside, std::filesystem::copy_options::none, ec);
        } else {
            std::filesystem::rename(file_, aside, ec);
        }
        // A failed copy or rename ends the search; no further name in the same folder is tried.
        if (ec) break;
        setAside_ = aside;
        Logger::shared().warning(why + "; kept as " + aside.string());
        return;
    }
    // After the break ec holds the copy or rename error; it is clear when every name up to 999 was
    // taken, which selects the other message.
    fileHeld_ = true;
    Logger::shared().warning(why + "; it could not be set aside (" + (ec ? ec.message() : "no free name") +
                             "), so nothing will replace it: " + file_.string());
}

std::optional<std::filesystem::path> UserDefaults::setAsidePath() const {
    std::lock_guard lock(mutex_);
    return setAside_;
}

std::optional<std::string> UserDefaults::loadError() const {
    std::lock_guard lock(mutex_);
    return loadError_;
}

// Returns by value so that the lock can end here. The typed getters take the lock once, through
// this call, and convert their own result without it.
std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value) return false;
    if (auto b = value->boolValue()) return *b;
    if (auto n = value->numberValue()) return *n != 0;
    if (auto* s = value->stringValue()) {
        // Trimmed and lowercased first, so " YES " is true. Other text counts through its number:
        // "1" and "0.5" are true, "0" and "no" are false.
        std::string text = defaultsLower(defaultsTrim(*s));
        if (text == "yes" || text == "true") return true;
        if (auto n = defaultsParseNumber(text)) return *n != 0;
    }
    return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value) return 0;
    // Integers come first and are returned exactly; a double is truncated and clamped by
    // defaultsToInteger.
    if (auto i = value->integerValue()) return *i;
    if (auto d = value->doubleValue()) return defaultsToInteger(*d);
    if (auto b = value->boolValue()) return *b ? 1 : 0;
    if (auto* s = value->stringValue()) {
        std::string_view text = defaultsTrim(*s);
        std::int64_t parsed = 0;
        // Parsed as int64 directly, since a double would round "9007199254740993" to
        // 9007199254740992. "42.7" stops at the '.', fails the end test and goes through the
        // double to 42; digits beyond int64 fail here too and end up clamped.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (ec == std::errc() && end == text.data() + text.size()) return parsed;
        if (auto n = defaultsParseNumber(text)) return defaultsToInteger(*n);
    }
    return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value) return 0.0;
    if (auto n = value->numberValue()) return *n;
    if (auto b = value->boolValue()) return *b ? 1.0 : 0.0;
    if (auto* s = value->stringValue()) return defaultsParseNumber(*s).value_or(0.0);
    return 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value) return std::nullopt;
    if (auto* s = value->stringValue()) return *s;
    if (auto i = value->integerValue()) return std::to_string(*i);
    if (auto d = value->doubleValue()) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // 17 significant digits let any finite double read back unchanged, at the price of longer
        // text: 0.1 gives "0.10000000000000001".
        out.precision(17);
        out << *d;
        return out.str();
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value || !value->arrayValue()) return std::nullopt;
    std::vector<std::string> out;
    for (const Value& item : *value->arrayValue()) {
        // One item that is not text refuses the whole array, while an empty array gives an empty
        // list.
        if (!item.stringValue()) return std::nullopt;
        out.push_back(*item.stringValue());
    }
    return out;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    auto value = objectForKey(key);
    if (!value || !value->dataValue()) return std::nullopt;
    return *value->dataValue();
}

void UserDefaults::setBool(std::string_view key, bool value) {
    store(key, Value(value));
}
void UserDefaults::setInteger(std::string_view key, std::int64_t value) {
    store(key, Value(value));
}
void UserDefaults::setDouble(std::string_view key, double value) {
    store(key, Value(value));
}
void UserDefaults::setString(std::string_view key, std::string value) {
    store(key, Value(std::move(value)));
}
void UserDefaults::setData(std::string_view key, Data value) {
    store(key, Value(std::move(value)));
}

void UserDefaults::setStringArray(std::string_view key, const std::vector<std::string>& value) {
    Value::Array array(value.begin(), value.end());
    store(key, Value(std::move(array)));
}

void UserDefaults::setObject(std::string_view key, Value value) {
    // Null becomes nullopt, which is store's sign for removal, and so does not go through the
    // refusal check.
    if (value.isNull()) {
        store(key, std::nullopt);
        return;
    }
    store(key, std::move(value));
}

void UserDefaults::removeObject(std::string_view key) {
    store(key, std::nullopt);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // store writes at once, so there is work left only when a write has failed or was barred.
    if (!dirty_) return true;
    return writeLocked();
}

// A nullopt value removes the key. The write's result is not returned: on failure the change stays
// in memory with dirty_ set, and synchronize reports it.
void UserDefaults::store(std::string_view key, std::optional<Value> value) {
    // What the next start could not read back is refused before it reaches
    // memory: the file's one definition is the list reader's.
    if (value) {
        // Wrapping key and value in a one-entry dictionary puts the key through the same check. It
        // runs before the lock and before any change, so a throw leaves values_ and the file as
        // they were.
        if (auto reason = PropertyList::refusal(Value(Value::Dictionary{{std::string(key), *value}}))) {
            throw Error(PropertyList::errorDomain, 4, *reason);
        }
    }
    std::lock_guard lock(mutex_);
    if (value) {
        values_.insert_or_assign(std::string(key), std::move(*value));
    } else {
        auto it = values_.find(key);
        // Removing an absent key changes nothing, so the file is not rewritten.
        if (it == values_.end()) return;
        values_.erase(it);
    }
    writeLocked();
}

// The caller must hold mutex_; std::mutex is not recursive, so it must not be locked again here.
// All of values_ is written, not the single change, so one success also saves what earlier
// failures left behind.
bool UserDefaults::writeLocked() {
    if (fileHeld_) {
        // Marked although no write is attempted, so that synchronize keeps answering false for
        // values that exist only in memory.
        dirty_ = true;
        return false;
    }
    try {
        PropertyList::write(Value(values_), file_);
        dirty_ = false;
        return true;
    } catch (const Error& e) {
        dirty_ = true;
        Logger::shared().error("UserDefaults: write failed, values kept in memory: " + e.localizedDescription());
        return false;
    }
}

}  // namespace foundation
