/*
 * Reads a nation's texts and flag name from a constant table row chosen by the case value. Code
 * and title both fall back on the raw value, while the language fields have columns of their own.
 */
#include "Define/KNationEnum.h"

#include "Define/UIImage.h"

namespace qev::K {

namespace {

struct NationRow {
    const char* rawValue;
    const char* languageTitle;
    const char* languageCode;
    const char* icon;  // nullptr: no flag
};

// In the order of NationEnum::Case. Only the three nations with a flag have
// a language title of their own.
constexpr NationRow kNationRows[] = {
    {"대한민국", "한국어", "ko", "korea"}, {"아프가니스탄", "아프가니스탄", "en", nullptr},
    {"미국", "English", "en", "america"},  {"중국", "中國語", "zh-Hans", "china"},
    {"대만", "대만", "en", nullptr},       {"홍콩", "홍콩", "en", nullptr},
    {"베트남", "베트남", "en", nullptr},   {"말레이시아", "말레이시아", "en", nullptr},
};

}  // namespace

const std::vector<NationEnum>& NationEnum::allCases() {
    // Kept by hand beside the enum and the table; a case left out here cannot be found by
    // fromRawValue().
    static const std::vector<NationEnum> cases{대한민국, 아프가니스탄, 미국, 중국, 대만, 홍콩, 베트남, 말레이시아};
    return cases;
}

std::optional<NationEnum> NationEnum::fromRawValue(std::string_view rawValue) {
    return detail::findByRawValue<NationEnum>(rawValue);
}

std::string NationEnum::rawValue() const {
    return kNationRows[value_].rawValue;
}
std::string NationEnum::code() const {
    return rawValue();
}
std::string NationEnum::title() const {
    return rawValue();
}
std::string NationEnum::languageTitle() const {
    return kNationRows[value_].languageTitle;
}
// Not unique: six of the eight nations give "en", so a language code cannot be turned back into a
// nation.
std::string NationEnum::languageCode() const {
    return kNationRows[value_].languageCode;
}

std::optional<std::string> NationEnum::iconName() const {
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (const char* icon = kNationRows[value_].icon) return std::string(icon);
    return std::nullopt;
}

std::optional<gfx::Image> NationEnum::icon() const {
    if (auto name = iconName()) return UIImage::image(*name);
    return std::nullopt;
}

}  // namespace qev::K
