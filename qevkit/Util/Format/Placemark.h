#pragma once

#include <optional>
#include <string>

#include "foundation/Value.h"

namespace qev {

// The keys of a place's address dictionary.
inline constexpr char kABPersonAddressStreetKey[] = "Street";
inline constexpr char kABPersonAddressCityKey[] = "City";
inline constexpr char kABPersonAddressStateKey[] = "State";
inline constexpr char kABPersonAddressZIPKey[] = "ZIP";
inline constexpr char kABPersonAddressCountryKey[] = "Country";
inline constexpr char kABPersonAddressCountryCodeKey[] = "CountryCode";

// A geocoding result: what is known of a place's address.
struct Placemark {
    std::optional<foundation::Value::Dictionary> addressDictionary;
};

namespace CLPlacemark {
// The place's address laid out by a new AddressFormatter; an entry that is
// not text counts as absent. The empty string when the place has no
// address dictionary.
std::string format(const Placemark& placemark);
}  // namespace CLPlacemark

}  // namespace qev
