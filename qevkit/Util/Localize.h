#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Util/StringFormat.h"
#include "foundation/Bundle.h"

namespace qev {

// The user-defaults key under which the chosen language code is stored.
inline constexpr char QEVCurrentLanguageKey[] = "QEVCurrentLanguageKey";
// The language used when no better default exists.
inline constexpr char QEVDefaultLanguage[] = "en";
// The fallback localisation folder, without its extension.
inline constexpr char QEVBaseBundle[] = "Base";
// Posted (no sender, no user info) after the chosen language changed.
inline constexpr char QEVLanguageChangeNotification[] = "QEVLanguageChangeNotification";

// The display language of the module. A language code is the name of a
// `.lproj` folder of the module's bundle without the extension ("ko", "en",
// "zh-Hans", "Base"); codes compare as whole strings.
//
// Nothing is kept in memory: the chosen code lives in the standard user
// defaults under QEVCurrentLanguageKey (shared with the host), and every
// read looks there. Nothing fails: unknown codes, missing folders and
// missing keys fall back as each operation says. No locks of its own; the
// defaults and the notification centre are thread safe.
class Localize {
public:
    using BundleProvider = std::function<std::shared_ptr<foundation::Bundle>()>;

    // The localisation folders of the module's bundle, in the bundle's
    // order; "Base" left out when `excludeBase` is set.
    static std::vector<std::string> availableLanguages(bool excludeBase = false);
    // The stored code when there is one (a stored value that is not text
    // counts as none), else defaultLanguage().
    static std::string currentLanguage();
    // Chooses `language` when the module's bundle has exactly that folder,
    // else the default language. When the choice differs from the current
    // language it is stored, written through, and QEVLanguageChangeNotification
    // is posted synchronously on the default centre, after the store.
    static void setCurrentLanguage(const std::string& language);
    // The host application's first preferred localisation when the module
    // offers it, else "en".
    static std::string defaultLanguage();
    static void resetCurrentLanguageToDefault();
    // The name of `language` written in the current language; empty when
    // there is none.
    static std::string displayNameForLanguage(const std::string& language);

    // The module's resource bundle as the lookups see it. By default the
    // bundle assembled at build time (QEV_DEFAULT_BUNDLE_DIR); the module's
    // resource accessor, a host or a test may provide another. nullptr
    // restores the default. A provider that gives nullptr means no bundle:
    // no languages, and every key looks up as itself.
    static std::shared_ptr<foundation::Bundle> bundle();
    static void setBundleProvider(BundleProvider provider);
};

// Key lookups: the string operations of the module, with the key as the
// receiver. Each looks in the folder of currentLanguage(); only when the
// searched bundle has no such folder, in the Base folder; else the key
// comes back. A key missing from an existing folder's table gives the key
// (the Base folder is not asked). Nothing is cached, so a change of
// language shows at the next lookup.
//
// The format companions never use the table's text as a printf format:
// they fill it with StringFormat, which checks every placeholder against
// the arguments and never reads past them. The plural companions format
// their one argument the same way, with the current locale's number
// formatting.
namespace String {

// In the module's bundle, default table.
std::string localized(std::string_view key);
// In the host application's main bundle, table `tableName` (default table
// when none).
std::string localized(std::string_view key, const std::optional<std::string>& tableName);
// In `bundle` (the host application's main bundle when null), default table.
std::string localized(std::string_view key, const std::shared_ptr<foundation::Bundle>& bundle);
// In `bundle` (main bundle when null), table `tableName` (default when none).
std::string localized(std::string_view key, const std::optional<std::string>& tableName,
                      const std::shared_ptr<foundation::Bundle>& bundle);

std::string localizedFormat(std::string_view key, const FormatArguments& arguments);
std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::optional<std::string>& tableName);
std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::shared_ptr<foundation::Bundle>& bundle);
std::string localizedFormat(std::string_view key, const FormatArguments& arguments,
                            const std::optional<std::string>& tableName,
                            const std::shared_ptr<foundation::Bundle>& bundle);

std::string localizedPlural(std::string_view key, const FormatArgument& argument);
std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::optional<std::string>& tableName);
std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::shared_ptr<foundation::Bundle>& bundle);
std::string localizedPlural(std::string_view key, const FormatArgument& argument,
                            const std::optional<std::string>& tableName,
                            const std::shared_ptr<foundation::Bundle>& bundle);

// The receiver unchanged; the comment is for translators only.
inline std::string commented(std::string_view receiver, std::string_view /*comment*/) {
    return std::string(receiver);
}

}  // namespace String

// Shorthands for the module's own bundle.
inline std::string Localized(std::string_view key) {
    return String::localized(key);
}
inline std::string Localized(std::string_view key, const FormatArguments& arguments) {
    return String::localizedFormat(key, arguments);
}
inline std::string LocalizedPlural(std::string_view key, const FormatArgument& argument) {
    return String::localizedPlural(key, argument);
}

}  // namespace qev
