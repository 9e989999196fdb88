/*
 * Finds resource folders and looks up files, info values and localised text in them. A
 * process-wide registry hands out one Bundle per canonical path, so callers share its caches. A
 * text lookup goes from localizedString to pathForResource, which walks the folders of
 * searchFolders in the order set by preferredLocalizations, and then to table, which keeps the
 * parsed file. The registry, each bundle and the kept language choices have separate,
 * non-recursive mutexes, so a method must let go of its lock before calling another that takes the
 * same one.
 */
#include "foundation/Bundle.h"

#include <unicode/locid.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>

#include "foundation/Error.h"
#include "foundation/Locale.h"
#include "foundation/Logger.h"
#include "foundation/PropertyList.h"

namespace foundation {

namespace {

// The mutex guards the other fields. Entries of byPath are not removed, so a bundle and its caches
// stay for the life of the process.
struct BundleRegistry {
    std::mutex mutex;
    std::map<std::filesystem::path, std::shared_ptr<Bundle>> byPath;
    std::filesystem::path mainPath;  // empty: the executable's folder
    std::shared_ptr<Bundle> main;
    std::vector<std::filesystem::path> searchPaths;
};

// Allocated once and not deleted, so bundles can still be reached from the destructors of other
// statics at exit.
BundleRegistry& bundleRegistry() {
    static auto* registry = new BundleRegistry();
    return *registry;
}

// Turns different spellings of a folder into one registry key: /res/./app and /res/app both give
// /res/app, and symbolic links are resolved. weakly_canonical also accepts a path that does not
// exist, which main() needs because its configured path is not checked.
std::filesystem::path bundleKey(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return (ec ? absolute : canonical).lexically_normal();
}

bool bundleIsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool bundleIsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The entries of a folder; an unreadable folder is reported and lists empty.
std::vector<std::filesystem::directory_entry> bundleList(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    // A folder that does not exist lists empty without a warning: callers also ask for subfolders
    // that only some localisations have.
    if (!std::filesystem::exists(folder, ec)) return entries;
    std::filesystem::directory_iterator it(folder, ec);
    std::filesystem::directory_iterator end;
    while (!ec && it != end) {
        entries.push_back(*it);
        it.increment(ec);
    }
    if (ec) {
        Logger::shared().warning("Bundle: cannot list " + folder.string() + ": " + ec.message());
        // An error partway drops the entries read so far, so callers do not take half a listing
        // for a whole one.
        entries.clear();
    }
    // directory_iterator promises no order. Sorting keeps localizations(), and the choices that
    // depend on its order, repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Language, script and region of a localisation or preference name, with
// likely subtags filled in ("zh-TW" has script Hant, "en" region US).
struct BundleLocaleParts {
    std::string language, script, region;
    bool explicitRegion = false;
};

BundleLocaleParts bundleLocaleParts(const std::string& name) {
    Locale parsed(name);
    icu::Locale locale(parsed.identifier().c_str());
    BundleLocaleParts parts;
    // Read before the likely subtags are added, since those supply a region too: "en" gets region
    // US but must still count as naming none.
    parts.explicitRegion = *locale.getCountry() != '\0';
    icu::Locale full = locale;
    UErrorCode status = U_ZERO_ERROR;
    full.addLikelySubtags(status);
    if (U_FAILURE(status)) full = locale;
    parts.language = full.getLanguage();
    parts.script = full.getScript();
    parts.region = full.getCountry();
    if (parts.explicitRegion) parts.region = locale.getCountry();
    return parts;
}

}  // namespace

Bundle::Bundle(std::filesystem::path path) : path_(std::move(path)) {}

// Reads the link Linux keeps to the running program. The result is empty when that fails, which
// main() and named() allow for.
std::filesystem::path Bundle::executablePath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::shared_ptr<Bundle> Bundle::main() {
    BundleRegistry& registry = bundleRegistry();
    std::lock_guard lock(registry.mutex);
    if (!registry.main) {
        std::filesystem::path path = registry.mainPath;
        if (path.empty()) path = executablePath().parent_path();
        if (path.empty()) path = std::filesystem::current_path();
        std::filesystem::path key = bundleKey(path);
        // The same map slot atPath uses, so opening the main folder by its path gives the same
        // Bundle. It is filled here directly because atPath would lock the registry mutex a second
        // time.
        auto& shared = registry.byPath[key];
        if (!shared) shared = std::make_shared<Bundle>(key);
        registry.main = shared;
    }
    return registry.main;
}

void Bundle::setMainBundlePath(std::filesystem::path path) {
    BundleRegistry& registry = bundleRegistry();
    std::lock_guard lock(registry.mutex);
    registry.mainPath = std::move(path);
    // Only the choice of main bundle is dropped; the next main() call resolves the new path. The
    // earlier bundle stays in byPath and remains valid for its holders.
    registry.main.reset();
}

std::shared_ptr<Bundle> Bundle::atPath(const std::filesystem::path& path) {
    // Checked on each call, so a folder that has since been deleted gives nullptr even while
    // byPath still holds its bundle.
    if (path.empty() || !bundleIsDirectory(path)) return nullptr;
    std::filesystem::path key = bundleKey(path);
    BundleRegistry& registry = bundleRegistry();
    std::lock_guard lock(registry.mutex);
    auto& shared = registry.byPath[key];
    if (!shared) shared = std::make_shared<Bundle>(key);
    return shared;
}

std::shared_ptr<Bundle> Bundle::named(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    std::vector<std::filesystem::path> folders;
    {
        BundleRegistry& registry = bundleRegistry();
        std::lock_guard lock(registry.mutex);
        // Copied under a short lock, because main() and atPath() below take the same mutex.
        folders = registry.searchPaths;
    }
    folders.push_back(main()->bundlePath());
    folders.push_back(executablePath().parent_path());
    std::string folderName = std::string(name) + ".bundle";
    for (const auto& folder : folders) {
        // The executable's folder is empty when its path cannot be read. Joined with the bundle's
        // name, an empty folder would search the current directory instead.
        if (folder.empty()) continue;
        if (auto bundle = atPath(folder / folderName)) return bundle;
    }
    return nullptr;
}

void Bundle::addSearchPath(std::filesystem::path folder) {
    BundleRegistry& registry = bundleRegistry();
    std::lock_guard lock(registry.mutex);
    registry.searchPaths.push_back(std::move(folder));
}

void Bundle::removeAllSearchPaths() {
    BundleRegistry& registry = bundleRegistry();
    std::lock_guard lock(registry.mutex);
    registry.searchPaths.clear();
}

const Value::Dictionary& Bundle::infoDictionary() const {
    // Concurrent first callers wait here for a single read. After it info_ is not written again,
    // so the reference can be returned and used without a lock.
    std::call_once(infoOnce_, [this] {
        std::filesystem::path file = path_ / "Info.plist";
        if (!bundleIsFile(file)) return;
        try {
            Value root = PropertyList::read(file);
            if (auto* dict = root.dictionaryValue()) {
                info_ = *dict;
            } else {
                Logger::shared().warning("Bundle: Info.plist is not a dictionary: " + file.string());
            }
        } catch (const Error& e) {
            Logger::shared().warning("Bundle: cannot read Info.plist: " + e.localizedDescription());
        }
    });
    return info_;
}

// The pointer leads into info_, so it must not outlive the bundle.
const Value* Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    return it == info.end() ? nullptr : &it->second;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    const Value* value = objectForInfoDictionaryKey("CFBundleIdentifier");
    if (!value || !value->stringValue() || value->stringValue()->empty()) return std::nullopt;
    return *value->stringValue();
}

std::string Bundle::developmentLocalization() const {
    const Value* value = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
    if (!value || !value->stringValue() || value->stringValue()->empty()) return "en";
    return *value->stringValue();
}

std::vector<std::string> Bundle::localizations() const {
    // Every resource and string looked up asks for the localisations: the
    // list is kept while the folder's time of change stays what it was. A
    // folder changed in the last seconds is listed every time, since two
    // changes within one tick of the file system's clock leave the same
    // time behind.
    std::error_code stampError;
    // Taken before the folder is listed: if the folder changes during the listing, the kept time
    // is already out of date and the next call lists again.
    const auto stamp = std::filesystem::last_write_time(path_, stampError);
    const bool settled = !stampError && std::filesystem::file_time_type::clock::now() - stamp > std::chrono::seconds(2);
    if (settled) {
        std::lock_guard lock(mutex_);
        // An empty optional equals no time, so the first call, and one that follows an unsettled
        // listing, goes on to list the folder.
        if (localizationsStamp_ == stamp) return localizations_;
    }
    std::vector<std::string> names;
    for (const auto& entry : bundleList(path_)) {
        std::error_code ec;
        if (entry.path().extension() == ".lproj" && entry.is_directory(ec))
            names.push_back(entry.path().stem().string());
    }
    std::lock_guard lock(mutex_);
    localizations_ = names;
    if (settled) {
        localizationsStamp_ = stamp;
    } else {
        localizationsStamp_.reset();
    }
    return names;
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    return preferredLocalizations(localizations(), Locale::preferredLanguages(), developmentLocalization());
}

namespace {

// The last choices of preferredLocalizations, by what they were made from:
// matching names takes ICU's likely subtags for each, and the same lists
// come back for every resource looked up.
struct BundleChoice {
    std::vector<std::string> localizations;
    std::vector<std::string> preferences;
    std::string fallback;
    std::vector<std::string> chosen;
};

// One cache for the whole process: bundles that offer the same localisations share an entry. The
// mutex guards `recent`.
struct BundleChoices {
    std::mutex mutex;
    RecentlyUsed<BundleChoice> recent{8};
};

BundleChoices& bundleChoices() {
    static auto* choices = new BundleChoices();
    return *choices;
}

}  // namespace

// The choice is made outside the lock, so two threads may work out the same answer at once. That
// is harmless because it depends on these three arguments alone, which is also why all three are
// compared.
std::vector<std::string> Bundle::preferredLocalizations(const std::vector<std::string>& localizations,
                                                        const std::vector<std::string>& preferences,
                                                        const std::string& fallback) {
    BundleChoices& choices = bundleChoices();
    {
        std::lock_guard lock(choices.mutex);
        if (const BundleChoice* choice = choices.recent.find([&](const BundleChoice& c) {
                return c.localizations == localizations && c.preferences == preferences && c.fallback == fallback;
            })) {
            return choice->chosen;
        }
    }
    std::vector<std::string> chosen = choosePreferredLocalizations(localizations, preferences, fallback);
    std::lock_guard lock(choices.mutex);
    choices.recent.keep({localizations, preferences, fallback, chosen});
    return chosen;
}

// Gives each preference at most one localisation, the best scoring of its language and script, and
// keeps the order of the preferences. The fallback rules apply only when no preference matched.
std::vector<std::string> Bundle::choosePreferredLocalizations(const std::vector<std::string>& localizations,
                                                              const std::vector<std::string>& preferences,
                                                              const std::string& fallback) {
    std::vector<std::pair<std::string, BundleLocaleParts>> candidates;
    for (const auto& name : localizations) {
        if (name != "Base") candidates.emplace_back(name, bundleLocaleParts(name));
    }
    std::vector<std::string> result;
    for (const auto& preference : preferences) {
        BundleLocaleParts wanted = bundleLocaleParts(preference);
        const std::string* best = nullptr;
        int bestScore = 0;
        for (const auto& [name, parts] : candidates) {
            if (parts.language != wanted.language || parts.script != wanted.script) continue;
            // For the preference "en-GB", the name "en-GB" scores 4, "en" 2 and "en-US" 1. A score
            // of 3 is for an equal region under another name: the preference "en" has likely
            // region US, so "en-US" beats "en-GB" by 3 to 1. On a tie the earlier candidate stays,
            // as only a higher score replaces it.
            int score = name == preference ? 4 : !parts.explicitRegion ? 2 : parts.region == wanted.region ? 3 : 1;
            if (score > bestScore) {
                bestScore = score;
                best = &name;
            }
        }
        // Several preferences can lead to one localisation: "en-GB" then "en-US" with only "en" on
        // offer gives a single "en".
        if (best && std::find(result.begin(), result.end(), *best) == result.end()) result.push_back(*best);
    }
    if (!result.empty()) return result;
    bool hasFallback = std::find(localizations.begin(), localizations.end(), fallback) != localizations.end();
    // With "de" and "Base" on offer, preference "fr" and fallback "en", the result is "de". With
    // only "Base", or nothing, it is "en" even though no such folder exists, so the result is
    // never empty.
    if (hasFallback || candidates.empty()) return {fallback};
    return {candidates.front().first};
}

// Lists the folders to try, first to last. With "fr" preferred and "en" for development they are
// the top, fr.lproj, en.lproj and Base.lproj, each with `directory` appended. The order is worked
// out on every call and is part of the cache key, so a change of the user's languages takes effect
// at once.
std::vector<std::filesystem::path> Bundle::searchFolders(std::string_view directory) const {
    std::vector<std::string> order = preferredLocalizations();
    order.push_back(developmentLocalization());
    order.emplace_back("Base");
    // Every string and resource looked up searches the same few folders:
    // they are kept for the directory and order they come from.
    {
        std::lock_guard lock(mutex_);
        if (const SearchFolders* kept = searchFolders_.find(
                [&](const SearchFolders& entry) { return entry.directory == directory && entry.order == order; })) {
            return kept->folders;
        }
    }
    std::vector<std::filesystem::path> folders{path_ / directory};
    std::set<std::string> seen;
    for (const auto& name : order) {
        // The development localisation is often a preferred one too; a repeated name keeps its
        // first, higher place.
        if (seen.insert(name).second) folders.push_back(path_ / (name + ".lproj") / directory);
    }
    std::lock_guard lock(mutex_);
    searchFolders_.keep({std::string(directory), std::move(order), folders});
    return folders;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view ext,
                                                             std::string_view directory,
                                                             std::optional<std::string> localization) const {
    if (name.empty()) return std::nullopt;
    std::string fileName(name);
    if (!ext.empty()) {
        if (ext.front() != '.') fileName += '.';
        fileName += ext;
    }
    std::vector<std::filesystem::path> folders;
    if (localization) {
        folders.push_back(path_ / (*localization + ".lproj") / directory);
    } else {
        folders = searchFolders(directory);
    }
    for (const auto& folder : folders) {
        // The normalised path is also the key under which table() keeps a parsed file, so one file
        // should not appear under several spellings.
        std::filesystem::path candidate = (folder / fileName).lexically_normal();
        std::error_code ec;
        // The first folder that has the name wins, so an unlocalised file at the top hides
        // localised ones of the same name.
        if (std::filesystem::exists(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> Bundle::pathsForResources(std::string_view ext, std::string_view directory) const {
    std::string suffix;
    if (!ext.empty()) suffix = (ext.front() == '.' ? "" : ".") + std::string(ext);
    auto matching = [&](const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : bundleList(folder)) {
            std::error_code ec;
            if (!entry.is_regular_file(ec)) continue;
            std::string file = entry.path().filename().string();
            // Compares the end of the whole name, so an extension of two parts such as "tar.gz"
            // works. The size test leaves out a file named only ".strings", which has nothing
            // before the extension.
            if (suffix.empty() || (file.size() > suffix.size() && file.ends_with(suffix)))
                found.push_back(entry.path());
        }
        return found;
    };
    std::vector<std::filesystem::path> paths = matching(path_ / directory);
    std::set<std::filesystem::path> names;
    for (const auto& p : paths) names.insert(p.filename());
    // Choosing the preferred localisation reads the user's languages and
    // ICU's locale data (over a megabyte resident, the first time): it is
    // made only when some localisation's folder holds a file that the top
    // lacks, so files of a kind kept only at the top (fonts, say) are
    // listed without it.
    const auto addsToTop = [&](const std::string& localization) {
        const auto found = matching(path_ / (localization + ".lproj") / directory);
        return std::any_of(found.begin(), found.end(),
                           [&](const std::filesystem::path& p) { return !names.contains(p.filename()); });
    };
    const std::vector<std::string> offered = localizations();
    // This looks at every localisation, not just the preferred one, so it only rules work out; the
    // loop below still decides which files are added.
    if (std::none_of(offered.begin(), offered.end(), addsToTop)) return paths;
    std::vector<std::string> preferred = preferredLocalizations();
    if (!preferred.empty()) {
        for (const auto& p : matching(path_ / (preferred.front() + ".lproj") / directory)) {
            // A name already present at the top is skipped, so each file name appears once and the
            // top's file is the one listed.
            if (names.insert(p.filename()).second) paths.push_back(p);
        }
    }
    return paths;
}

// The lock is held while the file is parsed, so threads asking for the same table parse it once.
// Callers must not hold mutex_.
std::shared_ptr<const StringsFile::Table> Bundle::table(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(file);
    if (it != tables_.end()) return it->second;
    auto parsed = std::make_shared<StringsFile::Table>();
    try {
        *parsed = StringsFile::read(file);
    } catch (const Error& e) {
        Logger::shared().warning("Bundle: strings table ignored: " + e.localizedDescription());
    }
    // A table that failed to parse is kept as an empty one, so the file is not read, or warned
    // about, again.
    tables_.emplace(file, parsed);
    return parsed;
}

// Only the first table file found is consulted. If fr.lproj has the table without the key, the
// search does not go on to en.lproj: the caller gets `value`, or the key itself.
std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view tableName) const {
    auto fallback = [&] { return std::string(value.empty() ? key : value); };
    auto file = pathForResource(tableName.empty() ? "Localizable" : tableName, "strings");
    if (!file) return fallback();
    auto strings = table(*file);
    auto it = strings->find(key);
    // A key that is present with empty text returns that empty text, not the fallback.
    return it == strings->end() ? fallback() : it->second;
}

}  // namespace foundation
