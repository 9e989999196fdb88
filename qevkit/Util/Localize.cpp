/*
 * Looks up translated texts and manages the language they are shown in. A lookup picks a bundle,
 * finds the folder of the current language or else the base folder, and asks it for the key; when
 * no folder is found, the key itself is the result. The chosen language lives in the user defaults
 * and is read again on each lookup, so a change takes effect at once. The bundle provider and the
 * cache of language folders are shared between threads, each under its own mutex.
 */
#include "Util/Localize.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "foundation/Locale.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RecentlyUsed.h"
#include "foundation/UserDefaults.h"
#include "Resources/R.h"

namespace qev {

namespace {

std::mutex& localizeProviderMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold localizeProviderMutex() for every read or write of this object.
Localize::BundleProvider& localizeProvider() {
    static Localize::BundleProvider provider;
    return provider;
}

// The module's own bundle, wherever the host put it.
std::shared_ptr<foundation::Bundle> localizeDefaultBundle() { return R::bundle(); }

bool localizeContains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A code or table name that is used as a file name: it names one entry of
// its folder, never a path (a stored code is shared with the host and may
// hold anything).
bool localizeIsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The language folders found last, by the bundle's folder and the language.
// Every text on a screen is looked up in one, and finding it (a search of
// the bundle and its path made canonical) takes a dozen calls to the file
// system; a folder found is kept as the bundle keeps what it reads, a
// folder not found is looked for again next time.
struct LocalizeFolder {
    std::filesystem::path bundlePath;
    std::string language;
    std::shared_ptr<foundation::Bundle> folder;
};

// The mutex guards the list alone; searching the file system happens outside it.
struct LocalizeFolders {
    std::mutex mutex;
    foundation::RecentlyUsed<LocalizeFolder> recent{8};
};

LocalizeFolders& localizeFolders() {
    // Allocated once and never deleted, so lookups made while other static objects are being
    // destroyed still find it alive.
    static auto* folders = new LocalizeFolders();
    return *folders;
}

// The folder `<language>.lproj` of `bundle`, opened as a bundle, when the
// bundle has it.
std::shared_ptr<foundation::Bundle> localizeFolder(const foundation::Bundle& bundle, const std::string& language) {
    if (!localizeIsPlainName(language)) return nullptr;
    LocalizeFolders& folders = localizeFolders();
    {
        // The lock covers just the cache search, so a slow folder search does not hold up other
        // threads. Two threads that miss at the same time both do the search.
        std::lock_guard lock(folders.mutex);
        if (const LocalizeFolder* kept = folders.recent.find([&](const LocalizeFolder& entry) {
                return entry.language == language && entry.bundlePath == bundle.bundlePath();
            })) {
            // The shared pointer is copied while the lock is still held, so the folder stays alive
            // for the caller even if its entry leaves the cache.
            return kept->folder;
        }
    }
    auto path = bundle.pathForResource(language, "lproj");
    if (!path) return nullptr;
    auto folder = foundation::Bundle::atPath(*path);
    if (!folder) return nullptr;
    std::lock_guard lock(folders.mutex);
    folders.recent.keep({bundle.bundlePath(), language, folder});
    return folder;
}

// The lookup itself, in a bundle already chosen (null: none, so the key).
std::string localizeLookup(std::string_view key, const std::optional<std::string>& tableName,
                           const std::shared_ptr<foundation::Bundle>& bundle) {
    if (!bundle) return std::string(key);
    std::string table = tableName.value_or("");
    auto folder = localizeFolder(*bundle, Localize::currentLanguage());
    // The base folder steps in when the language has no folder. It is not consulted for a single
    // key that the language folder lacks.
    if (!folder) folder = localizeFolder(*bundle, QEVBaseBundle);
    if (!folder) return std::string(key);
    // An empty table name means none was given and is passed on; the check applies to a name that
    // is present.
    if (!table.empty() && !localizeIsPlainName(table)) return std::string(key);
    return folder->localizedString(key, {}, table);
}

std::shared_ptr<foundation::Bundle> localizeHostBundle(const std::shared_ptr<foundation::Bundle>& given) {
    // The main bundle may be null as well, in which case localizeLookup returns the key.
    return given ? given : foundation::Bundle::main();
}

std::string localizePlural(std::string_view text, const FormatArgument& argument) {
    // The locale is passed explicitly here, whereas localizedFormat calls the formatter without
    // one.
    return StringFormat::format(text, {argument}, foundation::Locale::current());
}

}  // namespace

// MARK: - Localize

std::shared_ptr<foundation::Bundle> Localize::bundle() {
    BundleProvider provider;
    {
        std::lock_guard lock(localizeProviderMutex());
        // The provider is copied under the lock and called after its release, so a provider that
        // itself calls setBundleProvider does not deadlock.
        provider = localizeProvider();
    }
    // A null result from a provider is returned as it is, without falling back to the module's
    // bundle; lookups then yield the key.
    return provider ? provider() : localizeDefaultBundle();
}

// Passing an empty function brings back the module's own bundle.
void Localize::setBundleProvider(BundleProvider provider) {
    std::lock_guard lock(localizeProviderMutex());
    localizeProvider() = std::move(provider);
}

std::vector<std::string> Localize::availableLanguages(bool excludeBase) {
    auto moduleBundle = bundle();
    if (!moduleBundle) return {};
    std::vector<std::string> languages = moduleBundle->localizations();
    if (excludeBase) std::erase(languages, std::string(QEVBaseBundle));
    return languages;
}

// A stored value is returned without comparing it to the available languages, which is why
// localizeFolder checks the name before using it. An entry that is missing or not text gives the
// default language.
std::string Localize::currentLanguage() {
    auto stored = foundation::UserDefaults::standard()->objectForKey(QEVCurrentLanguageKey);
    if (stored && stored->stringValue()) return *stored->stringValue();
    return defaultLanguage();
}

void Localize::setCurrentLanguage(const std::string& language) {
    // A language the bundle does not offer is replaced by the default instead of being refused.
    std::string selected = localizeContains(availableLanguages(false), language) ? language : defaultLanguage();
    // Choosing the language already in effect neither writes nor notifies. With nothing stored,
    // choosing the default therefore stores nothing.
    if (selected == currentLanguage()) return;
    auto defaults = foundation::UserDefaults::standard();
    defaults->setString(QEVCurrentLanguageKey, selected);
    defaults->synchronize();
    // Posted after the value is stored, so observers that call currentLanguage() read the new one.
    foundation::NotificationCenter::defaultCenter().post(QEVLanguageChangeNotification);
}

std::string Localize::defaultLanguage() {
    auto mainBundle = foundation::Bundle::main();
    std::vector<std::string> preferred = mainBundle ? mainBundle->preferredLocalizations() : std::vector<std::string>{};
    if (preferred.empty()) return QEVDefaultLanguage;
    // Only the first preference counts: with {"fr", "ko"} and no "fr" in the bundle, the result is
    // QEVDefaultLanguage, even if "ko" is available.
    return localizeContains(availableLanguages(false), preferred.front()) ? preferred.front() : QEVDefaultLanguage;
}

// Goes through the setter, so observers are told when the language changes. The default is written
// as a stored choice; the entry is not removed.
void Localize::resetCurrentLanguageToDefault() {
    setCurrentLanguage(defaultLanguage());
}

std::string Localize::displayNameForLanguage(const std::string& language) {
    // The name is written in the current language, not in the language it names; an unknown code
    // gives an empty string.
    return foundation::Locale(currentLanguage()).localizedString(language).value_or("");
}

// MARK: - Lookups

namespace String {

std::string localized(std::string_view key) {
    return localizeLookup(key, std::nullopt, Localize::bundle());
}

// Naming a table switches the search to the main bundle, while the overload with the key alone
// uses Localize::bundle(). The format and plural variants inherit this difference.
std::string localized(std::string_view key, const std::optional<std::string>& tableName) {
    return localizeLookup(key, tableName, foundation::Bundle::main());
}

std::string localized(std::string_view key, const std::shared_ptr<foundation::Bundle>& bundle) {
    return localizeLookup(key, std::nullopt, localizeHostBundle(bundle));
}

std::string localized(std::string_view key, const std::optional<std::string>& tableName,
                      const std::shared_ptr<foundation::Bundle>& bundle) {
    return localizeLookup(key, tableName, localizeHostBundle(bundle));
}

std::string localizedFormat(std::string_view key, const FormatArguments& arguments) {
    // When no translation is found, the key serves as the format string, and the arguments are
    // applied to it.
    return StringFormat::format(localized(key), arguments);
}

std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::optional<std::string>& tableName) {
    return StringFormat::format(localized(key, tableName), arguments);
}

std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::shared_ptr<foundation::Bundle>& bundle) {
    return StringFormat::format(localized(key, bundle), arguments);
}

std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::optional<std::string>& tableName,
                            const std::shared_ptr<foundation::Bundle>& bundle) {
    return StringFormat::format(localized(key, tableName, bundle), arguments);
}

// The looked-up text is the pattern and the single argument supplies the number; the four
// overloads differ just in where the text is looked up.
std::string localizedPlural(std::string_view key, const FormatArgument& argument) {
    return localizePlural(localized(key), argument);
}

std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::optional<std::string>& tableName) {
    return localizePlural(localized(key, tableName), argument);
}

std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::shared_ptr<foundation::Bundle>& bundle) {
    return localizePlural(localized(key, bundle), argument);
}

std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::optional<std::string>& tableName,
                            const std::shared_ptr<foundation::Bundle>& bundle) {
    return localizePlural(localized(key, tableName, bundle), argument);
}

}  // namespace String

}  // namespace qev
