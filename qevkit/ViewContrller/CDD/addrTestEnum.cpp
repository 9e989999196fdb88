/*
 * Supplies fixed sample addresses for an enum. An enumerator's integer value serves both as its
 * index into the sample table and, plus one, as the number in its raw value, so reordering the
 * enumerators changes both.
 */
#include "ViewContrller/CDD/addrTestEnum.h"

#include <array>

namespace qev {

namespace {

const std::string addressLine = "서울특별시 중구 정동 5-1";
const std::string buildingNumber = "31-1";

struct SampleAddress {
    bool roadSecondLine;
    const char* buildingName;  // null: no second line on the parcel side
};

const std::array<SampleAddress, 10>& samples() {
    static const std::array<SampleAddress, 10> table{{
        {false, "큐이빌딩"},
        {true, "태평로 센터"},
        {false, nullptr},
        {true, nullptr},
        {true, nullptr},
        {false, "시청앞 오피스텔"},
        {true, "한빛타워"},
        {false, nullptr},
        {true, nullptr},
        {false, "덕수궁 아파트"},
    }};
    return table;
}

}  // namespace

std::string rawValue(addrTestEnum value) {
    // The first enumerator is 0 and becomes "add1"; the tenth is 9 and becomes "add10".
    return "add" + std::to_string(static_cast<int>(value) + 1);
}

std::optional<addrTestEnum> addrTestEnum_fromRawValue(std::string_view rawValue) {
    for (addrTestEnum value : addrTestEnum_allCases()) {
        // Compares whole strings, so "add0" or "add11" matches no case and gives an empty
        // optional.
        if (qev::rawValue(value) == rawValue) return value;
    }
    return std::nullopt;
}

const std::vector<addrTestEnum>& addrTestEnum_allCases() {
    static const std::vector<addrTestEnum> all{
        addrTestEnum::add1, addrTestEnum::add2, addrTestEnum::add3, addrTestEnum::add4, addrTestEnum::add5,
        addrTestEnum::add6, addrTestEnum::add7, addrTestEnum::add8, addrTestEnum::add9, addrTestEnum::add10};
    return all;
}

std::string roadNm(addrTestEnum value) {
    // The table needs one row per enumerator, in declaration order, because the cast value is the
    // index.
    const auto& sample = samples()[static_cast<std::size_t>(value)];
    return sample.roadSecondLine ? addressLine + "\n" + buildingNumber : addressLine;
}

std::string grndNm(addrTestEnum value) {
    const auto& sample = samples()[static_cast<std::size_t>(value)];
    return sample.buildingName ? addressLine + "\n" + sample.buildingName : addressLine;
}

}  // namespace qev
