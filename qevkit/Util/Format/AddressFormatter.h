#pragma once

#include <optional>
#include <string>

namespace qev {

// A postal address by its parts; an empty part is absent.
struct PostalAddress {
    std::string street;
    std::string city;
    std::string state;
    std::string postalCode;
    std::string country;
    std::string ISOCountryCode;

    friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
};

// Lays a postal address out in mailing style, one part group per line,
// by the address's ISO country code (the current locale's region when it
// has none):
//   US:      street / city state postal code / country
//   KR:      state city / street / postal code / country
//   others:  street / postal code city / state / country
// Absent parts and the lines they leave empty are dropped; an empty address
// gives the empty string. Thread safe.
class PostalAddressFormatter {
public:
    std::string string(const PostalAddress& address) const;
};

// A postal address laid out from its six optional parts.
class AddressFormatter {
public:
    AddressFormatter() = default;
    virtual ~AddressFormatter() = default;

    const PostalAddressFormatter& postalFormatter() const { return postalFormatter_; }

    virtual std::string format(const std::optional<std::string>& street, const std::optional<std::string>& city,
                               const std::optional<std::string>& state, const std::optional<std::string>& postalCode,
                               const std::optional<std::string>& country,
                               const std::optional<std::string>& ISOCountryCode) const;

private:
    PostalAddressFormatter postalFormatter_;
};

}  // namespace qev
