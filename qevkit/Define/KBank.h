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

// The 24 Korean banks of the bank grid, in the grid's order. Raw value =
// case name; `code` is the three-digit bank code with its leading zeros;
// the icon is named by the case's position as two digits ("01" to "24")
// followed by its title ("01하나은행").
class Bank final : public SelectableViewItemProtocol {
public:
    static constexpr std::string_view typeName = "K.Bank";
    enum Case {
        하나,
        국민,
        카카오,
        농협,
        신한,
        우리,
        토스,
        케이,
        기업,
        SC제일,
        수협,
        우체국,
        한국시티,
        산업,
        신협,
        저축,
        대구,
        부산,
        광주,
        제주,
        전북,
        경남,
        새마을금고,
        산림조합중앙회,
    };

    Bank(Case value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    Case value() const { return value_; }
    static const std::vector<Bank>& allCases();
    static std::optional<Bank> fromRawValue(std::string_view rawValue);

    std::string rawValue() const;
    std::string code() const;
    std::string title() const override;
    std::string iconName() const;
    std::optional<gfx::Image> icon() const override;

    friend bool operator==(const Bank& a, const Bank& b) { return a.value_ == b.value_; }

private:
    Case value_;
};

}  // namespace qev::K

template <>
struct std::hash<qev::K::Bank> {
    std::size_t operator()(const qev::K::Bank& b) const noexcept { return std::hash<std::string>()(b.rawValue()); }
};
