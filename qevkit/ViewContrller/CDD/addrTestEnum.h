#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// The ten sample results the address search lists (there is no search
// service): raw values "add1" … "add10". Every text starts with the same
// address line; some add a second line (a building number on the
// road-name side, a building name on the parcel side), so only two
// road-name texts exist among the ten.
enum class addrTestEnum { add1, add2, add3, add4, add5, add6, add7, add8, add9, add10 };

std::string rawValue(addrTestEnum value);
std::optional<addrTestEnum> addrTestEnum_fromRawValue(std::string_view rawValue);
const std::vector<addrTestEnum>& addrTestEnum_allCases();
// The road-name text (first label of a row) and the parcel-number text
// (second label).
std::string roadNm(addrTestEnum value);
std::string grndNm(addrTestEnum value);

}  // namespace qev
