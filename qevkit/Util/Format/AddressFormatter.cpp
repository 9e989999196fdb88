/*
 * Turns the parts of a postal address into multi-line text. Optional parts are first copied into a
 * plain address in which absent becomes empty; the region then picks the order of the lines, and
 * empty parts and lines fall out during joining, so they leave no stray separators.
 */
#include "Util/Format/AddressFormatter.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

#include "foundation/Locale.h"

namespace qev {

namespace {

// The space is added only once the line has content, so a missing city with "CA" and "94105" gives
// "CA 94105" without a leading blank.
std::string addressLine(std::initializer_list<const std::string*> parts) {
    std::string line;
    for (const std::string* part : parts) {
        if (part->empty()) continue;
        if (!line.empty()) line += ' ';
        line += *part;
    }
    return line;
}

// The lambda takes unsigned char because std::toupper is undefined for negative values other than
// EOF, which bytes above 0x7F become where char is signed.
std::string addressUppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string PostalAddressFormatter::string(const PostalAddress& a) const {
    // Uppercasing lets a code such as "kr" match the comparisons below.
    std::string region =
        addressUppercased(a.ISOCountryCode.empty() ? foundation::Locale::current().regionCode() : a.ISOCountryCode);
    std::vector<std::string> lines;
    if (region == "US") {
        lines = {a.street, addressLine({&a.city, &a.state, &a.postalCode}), a.country};
    } else if (region == "KR") {
        lines = {addressLine({&a.state, &a.city}), a.street, a.postalCode, a.country};
    } else {
        lines = {a.street, addressLine({&a.postalCode, &a.city}), a.state, a.country};
    }
    std::string out;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::string AddressFormatter::format(const std::optional<std::string>& street, const std::optional<std::string>& city,
                                     const std::optional<std::string>& state,
                                     const std::optional<std::string>& postalCode,
                                     const std::optional<std::string>& country,
                                     const std::optional<std::string>& ISOCountryCode) const {
    PostalAddress address;
    // A part that is absent and one that is present but empty give the same text.
    if (street) address.street = *street;
    if (city) address.city = *city;
    if (state) address.state = *state;
    if (postalCode) address.postalCode = *postalCode;
    if (country) address.country = *country;
    if (ISOCountryCode) address.ISOCountryCode = *ISOCountryCode;
    return postalFormatter_.string(address);
}

}  // namespace qev
