#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RecentlyUsed.h"
#include "foundation/StringsFile.h"
#include "foundation/Value.h"

namespace foundation {

// A folder of resources laid out as the platform's bundles are (flat, as on
// the phone): `Info.plist` at the top, resources at the top or in
// subfolders, and one `<language>.lproj` folder per localisation (plus
// `Base.lproj`), each holding `.strings` tables and localised resources.
//
// The main bundle is the host application's folder; the host names it at
// start (default: the folder of the executable). A resource bundle such as
// the module's `QEVKit.bundle` is found by name with `named`.
//
// Bundles are shared per path and cache what they read (the info dictionary,
// strings tables); the files are taken as unchanging while the process runs.
// Bad files never fail a lookup: a malformed Info.plist reads as an empty
// dictionary, a malformed strings table as an empty table, an unreadable
// folder as an empty listing, each reported once through the Logger.
// Thread safe.
class Bundle {
public:
    static std::shared_ptr<Bundle> main();
    // An empty path restores the default (the executable's folder).
    static void setMainBundlePath(std::filesystem::path path);
    static std::filesystem::path executablePath();

    // The bundle of a folder, or nullptr when the path is no folder.
    static std::shared_ptr<Bundle> atPath(const std::filesystem::path& path);

    // `<name>.bundle`, looked for in the folders added with addSearchPath (in
    // order), then in the main bundle, then beside the executable; nullptr
    // when none has it.
    static std::shared_ptr<Bundle> named(std::string_view name);
    static void addSearchPath(std::filesystem::path folder);
    static void removeAllSearchPaths();

    const std::filesystem::path& bundlePath() const { return path_; }

    const Value::Dictionary& infoDictionary() const;
    const Value* objectForInfoDictionaryKey(std::string_view key) const;
    // CFBundleIdentifier, when it is text.
    std::optional<std::string> bundleIdentifier() const;
    // CFBundleDevelopmentRegion, else "en".
    std::string developmentLocalization() const;

    // The names of the `.lproj` folders, without the extension, sorted.
    std::vector<std::string> localizations() const;
    // Of this bundle's localisations, those that fit the user's preferred
    // languages (Locale::preferredLanguages), best first.
    std::vector<std::string> preferredLocalizations() const;
    // The matching rule itself: for each preference in order, the
    // localisation of the same language and script (region equal, else
    // none, else another); "Base" never matches. When nothing matches:
    // `fallback` if it is among the localisations or there are none, else
    // the first localisation that is not "Base".
    static std::vector<std::string> preferredLocalizations(const std::vector<std::string>& localizations,
                                                           const std::vector<std::string>& preferences,
                                                           const std::string& fallback = "en");

    // The file or folder `name.ext` (or `name` when ext is empty), in
    // `directory` when given.
    // With a localisation: only in that `.lproj` folder. Without: the
    // unlocalised place first, then the preferred localisations' folders,
    // the development localisation's and Base.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view ext,
                                                         std::string_view directory = {},
                                                         std::optional<std::string> localization = std::nullopt) const;
    // Every file with the extension (every file when empty) at the top (or
    // in `directory`), sorted by name, then those of the first preferred
    // localisation's folder that the top lacks.
    std::vector<std::filesystem::path> pathsForResources(std::string_view ext, std::string_view directory = {}) const;

    // The text for `key` in table `table` ("Localizable" when empty), found
    // as a resource `<table>.strings` (see pathForResource). When the table
    // or the key is missing: `value` if not empty, else the key.
    std::string localizedString(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;

    explicit Bundle(std::filesystem::path path);  // use atPath / main

private:
    static std::vector<std::string> choosePreferredLocalizations(const std::vector<std::string>& localizations,
                                                                 const std::vector<std::string>& preferences,
                                                                 const std::string& fallback);
    std::vector<std::filesystem::path> searchFolders(std::string_view directory) const;
    std::shared_ptr<const StringsFile::Table> table(const std::filesystem::path& file) const;

    std::filesystem::path path_;
    mutable std::once_flag infoOnce_;
    mutable Value::Dictionary info_;
    // The folder's localisations as last listed, with the folder's time
    // of change then (guarded by mutex_).
    mutable std::vector<std::string> localizations_;
    mutable std::optional<std::filesystem::file_time_type> localizationsStamp_;
    mutable std::mutex mutex_;
    mutable std::map<std::filesystem::path, std::shared_ptr<const StringsFile::Table>> tables_;
    // The folders searched last, with the directory and order of
    // localisations they were made from (guarded by mutex_).
    struct SearchFolders {
        std::string directory;
        std::vector<std::string> order;
        std::vector<std::filesystem::path> folders;
    };
    mutable RecentlyUsed<SearchFolders> searchFolders_{8};
};

}  // namespace foundation
