#pragma once

#include <string>
#include <string_view>

namespace foundation {
class Value;
}

namespace qev::CustomerCenter {

// The customer centre's e-mail address shown to users who are turned away.
// It is a deployment value, like the API hosts: the build's default (the
// CMake cache variable QEV_CUSTOMER_CENTER_MAIL) that the host application's
// Info.plist may override with the key below. An override that is not an
// e-mail address is reported once and the default is used. Resolved on the
// first read and kept for the process.
inline constexpr const char* mailInfoKey = "QEVCustomerCenterMail";

const std::string& defaultMailAddress();
const std::string& mailAddress();

// The rule mailAddress() follows: the Info.plist value (nullptr when the key
// is absent) when it is text naming an e-mail address, else `fallback`; a
// value that is there but unusable is reported through the logger.
std::string resolveMailAddress(const foundation::Value* infoValue, std::string_view fallback);

// A plain address: one "@", a local part of letters, digits and the usual
// symbols with single inner dots, and a domain of at least two dot-separated
// labels of letters, digits and inner hyphens; ASCII, at most 254
// characters, no blanks.
bool isValidMailAddress(std::string_view text);

}  // namespace qev::CustomerCenter
