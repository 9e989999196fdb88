/*
 * Answers a Carrier's texts and icon from a constant table indexed by its case value, and finds a
 * carrier from text by scanning allCases().
 */
#include "Define/KCarrier.h"

#include "Define/UIImage.h"

namespace qev::K {

namespace {

struct CarrierRow {
    const char* rawValue;
    const char* code;
    const char* title;
    const char* icon;
};

// In the order of Carrier::Case.
constexpr CarrierRow kCarrierRows[] = {
    {"SKT", "SKT", "SKT", "skt"},
    {"KT", "KT", "KT", "KT"},
    {"LGU", "LG U+", "LG U+", "Uplus"},
    {"SKTmvno", "SKT 알뜰폰", "SKT MVNO", "mvno"},
    {"KTmvno", "KT 알뜰폰", "KT MVNO", "mvno"},
    {"LGUmvno", "LG U+ 알뜰폰", "LG MVNO", "mvno"},
};

}  // namespace

const std::vector<Carrier>& Carrier::allCases() {
    // Written out by hand: a new case needs an entry here as well as a table row, or
    // fromRawValue() cannot find it.
    static const std::vector<Carrier> cases{SKT, KT, LGU, SKTmvno, KTmvno, LGUmvno};
    return cases;
}

std::optional<Carrier> Carrier::fromRawValue(std::string_view rawValue) {
    return detail::findByRawValue<Carrier>(rawValue);
}

std::string Carrier::rawValue() const {
    return kCarrierRows[value_].rawValue;
}
// Equals the raw value only for SKT and KT; LGU gives "LG U+", which fromRawValue() does not
// accept.
std::string Carrier::code() const {
    return kCarrierRows[value_].code;
}
std::string Carrier::title() const {
    return kCarrierRows[value_].title;
}
std::string Carrier::iconName() const {
    return kCarrierRows[value_].icon;
}
std::optional<gfx::Image> Carrier::icon() const {
    return UIImage::image(iconName());
}

}  // namespace qev::K
