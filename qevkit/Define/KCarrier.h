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

// The mobile carriers of the carrier sheet. Raw value = case name.
//
//   raw value   code            title      icon
//   SKT         "SKT"           "SKT"      "skt"
//   KT          "KT"            "KT"       "KT"
//   LGU         "LG U+"         "LG U+"    "Uplus"
//   SKTmvno     "SKT 알뜰폰"    "SKT MVNO" "mvno"
//   KTmvno      "KT 알뜰폰"     "KT MVNO"  "mvno"
//   LGUmvno     "LG U+ 알뜰폰"  "LG MVNO"  "mvno"
class Carrier final : public SelectableViewItemProtocol {
public:
    static constexpr std::string_view typeName = "K.Carrier";
    enum Case { SKT, KT, LGU, SKTmvno, KTmvno, LGUmvno };

    // Implicit, so that a case reads as a Carrier: `Carrier c = Carrier::KT;`
    Carrier(Case value) : value_(value) {}  // NOLINT(google-explicit-constructor)

    Case value() const { return value_; }
    // Every case, in declaration order.
    static const std::vector<Carrier>& allCases();
    static std::optional<Carrier> fromRawValue(std::string_view rawValue);

    std::string rawValue() const;
    std::string code() const;
    std::string title() const override;
    // The catalogue name of the icon.
    std::string iconName() const;
    // Loads the icon from the catalogue on every read (qev::FatalError when
    // the catalogue lacks it).
    std::optional<gfx::Image> icon() const override;

    friend bool operator==(const Carrier& a, const Carrier& b) { return a.value_ == b.value_; }

private:
    Case value_;
};

}  // namespace qev::K

template <>
struct std::hash<qev::K::Carrier> {
    std::size_t operator()(const qev::K::Carrier& c) const noexcept { return std::hash<std::string>()(c.rawValue()); }
};
