#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A locale by identifier ("ko_KR", "en-US", "zh-Hans", "ja_JP@calendar=japanese"),
// kept in ICU's canonical form ("ko_KR", "zh_Hans"). The current locale and
// the user's preferred languages stand in for the device settings: the host
// (or a test) sets them; by default they come from the process environment
// (LANG and friends). Thread safe.
class Locale {
public:
    explicit Locale(std::string_view identifier);

    // The device's locale; settable so a host or a test can fix it.
    static Locale current();
    static void setCurrent(const Locale& locale);

    // The user's languages in order of preference, as BCP 47 tags ("ko-KR",
    // "en"). Default (also after setting an empty list): the current
    // locale's language, script and region.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    const std::string& identifier() const { return identifier_; }
    std::string languageCode() const;
    std::string scriptCode() const;
    std::string regionCode() const;
    // The BCP 47 form of the identifier ("zh-Hans-CN").
    std::string languageTag() const;

    // The name of `identifier` written in this locale ("ko" in "ko" gives
    // "한국어"), or nullopt when there is no name for it.
    std::optional<std::string> localizedString(std::string_view identifier) const;

    bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

private:
    std::string identifier_;
};

}  // namespace foundation
