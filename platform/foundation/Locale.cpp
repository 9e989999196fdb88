#include "foundation/Locale.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <mutex>

namespace foundation {

namespace {

std::mutex& localeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Locale>& localeCurrentSetting() {
    static std::optional<Locale> current;
    return current;
}

std::vector<std::string>& localePreferredSetting() {
    static std::vector<std::string> preferred;
    return preferred;
}

std::string localeTagOf(const icu::Locale& locale) {
    // Only language, script and region: variants and keywords (such as the
    // POSIX variant of the C locale) are not languages a user prefers.
    std::string name = locale.getLanguage();
    if (*locale.getScript()) name += std::string("_") + locale.getScript();
    if (*locale.getCountry()) name += std::string("_") + locale.getCountry();
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = icu::Locale(name.c_str()).toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || tag.empty() || tag == "und") return "en";
    return tag;
}

}  // namespace

Locale::Locale(std::string_view identifier) {
    std::string raw(identifier);
    UErrorCode status = U_ZERO_ERROR;
    // Accept both "ko_KR" and "ko-KR": a BCP 47 tag first, then ICU's form.
    icu::Locale locale = icu::Locale::forLanguageTag(raw, status);
    if (U_FAILURE(status) || locale.isBogus() || raw.find('_') != std::string::npos ||
        raw.find('@') != std::string::npos) {
        locale = icu::Locale::createCanonical(raw.c_str());
    }
    identifier_ = locale.isBogus() ? std::string() : std::string(locale.getName());
}

Locale Locale::current() {
    {
        std::lock_guard lock(localeMutex());
        if (localeCurrentSetting()) return *localeCurrentSetting();
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrent(const Locale& locale) {
    std::lock_guard lock(localeMutex());
    localeCurrentSetting() = locale;
}

std::vector<std::string> Locale::preferredLanguages() {
    // Every resource and string looked up asks for the preferred languages:
    // without a preference set, the current locale's tag is kept for what it
    // was made from (the locale set, or ICU's default), which decides it.
    struct CurrentTag {
        std::optional<std::string> set;
        std::string fallback;
        std::string tag;
    };
    static std::optional<CurrentTag> kept;
    std::optional<Locale> setLocale;
    std::optional<std::string> set;
    {
        std::lock_guard lock(localeMutex());
        if (!localePreferredSetting().empty()) return localePreferredSetting();
        setLocale = localeCurrentSetting();
        if (setLocale) set = setLocale->identifier();
        if (kept && kept->set == set && (set || kept->fallback == icu::Locale::getDefault().getName())) {
            return {kept->tag};
        }
    }
    const std::string fallback = set ? std::string() : std::string(icu::Locale::getDefault().getName());
    std::string tag = (setLocale ? *setLocale : Locale(fallback)).languageTag();
    std::lock_guard lock(localeMutex());
    kept = CurrentTag{set, fallback, tag};
    return {tag};
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(localeMutex());
    localePreferredSetting() = std::move(languages);
}

std::string Locale::languageCode() const {
    return icu::Locale(identifier_.c_str()).getLanguage();
}
std::string Locale::scriptCode() const {
    return icu::Locale(identifier_.c_str()).getScript();
}
std::string Locale::regionCode() const {
    return icu::Locale(identifier_.c_str()).getCountry();
}
std::string Locale::languageTag() const {
    return localeTagOf(icu::Locale(identifier_.c_str()));
}

std::optional<std::string> Locale::localizedString(std::string_view identifier) const {
    std::string subject = Locale(identifier).identifier();
    if (subject.empty()) return std::nullopt;
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayName(subject.c_str(), identifier_.c_str(), buffer, 256, &status);
    if (U_FAILURE(status) || length <= 0 || length > 256) return std::nullopt;
    icu::UnicodeString name(buffer, length);
    std::string out;
    name.toUTF8String(out);
    // Without data ICU echoes the code back; the platform has no name then.
    if (status == U_USING_DEFAULT_WARNING && (out == subject || out == std::string(identifier))) return std::nullopt;
    return out;
}

}  // namespace foundation
