/*
 * Reads the address entries of a place by key and hands them to a new AddressFormatter, which does
 * the layout.
 */
#include "Util/Format/Placemark.h"

#include "Util/Format/AddressFormatter.h"

namespace qev::CLPlacemark {

std::string format(const Placemark& placemark) {
    if (!placemark.addressDictionary) return "";
    const foundation::Value::Dictionary& dictionary = *placemark.addressDictionary;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = dictionary.find(key);
        if (it == dictionary.end() || !it->second.stringValue()) return std::nullopt;
        return *it->second.stringValue();
    };
    // Every argument has the same type, so a swapped pair would still compile; keep the order
    // street, city, state, ZIP, country, country code.
    return AddressFormatter().format(text(kABPersonAddressStreetKey), text(kABPersonAddressCityKey),
                                     text(kABPersonAddressStateKey), text(kABPersonAddressZIPKey),
                                     text(kABPersonAddressCountryKey), text(kABPersonAddressCountryCodeKey));
}

}  // namespace qev::CLPlacemark
