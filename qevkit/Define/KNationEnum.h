#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Define/KChoiceTable.h"
#include "Define/SelectableViewItemProtocol.h"

namespace qev::K {

// The nations of the nationality picker and the language screen. Raw value
// = code = title = the Korean name of the country. `languageCode` names a
// localisation folder of the module's bundle.
//
//   raw value     languageTitle   languageCode  icon
//   대한민국      "한국어"        "ko"          "korea"
//   아프가니스탄  "아프가니스탄"  "en"          none
//   미국          "English"       "en"          "america"
//   중국          "中國語"        "zh-Hans"     "china"
//   대만, 홍콩, 베트남, 말레이시아: the country name, "en", none
class NationEnum final : public SelectableViewItemProtocol {
public:
    static constexpr std::string_view typeName = "K.NationEnum";
    enum Case { 대한민국, 아프가니스탄, 미국, 중국, 대만, 홍콩, 베트남, 말레이시아 };

    NationEnum(Case value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    Case value() const { return value_; }
    static const std::vector<NationEnum>& allCases();
    static std::optional<NationEnum> fromRawValue(std::string_view rawValue);

    std::string rawValue() const;
    std::string code() const;
    std::string title() const override;
    std::string languageTitle() const;
    std::string languageCode() const;
    // None for the nations without a flag.
    std::optional<std::string> iconName() const;
    // None without asking the catalogue when there is no icon name.
    std::optional<gfx::Image> icon() const override;

    friend bool operator==(const NationEnum& a, const NationEnum& b) { return a.value_ == b.value_; }

private:
    Case value_;
};

}  // namespace qev::K

template <>
struct std::hash<qev::K::NationEnum> {
    std::size_t operator()(const qev::K::NationEnum& n) const noexcept {
        return std::hash<std::string>()(n.rawValue());
    }
};
