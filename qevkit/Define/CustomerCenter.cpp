/*
 * Settles the customer centre's mail address from the Info.plist or the build's default.
 * mailAddress() fetches the plist value and hands it to resolveMailAddress(), which accepts it
 * only if isValidMailAddress() does; that check splits the text at its single "@" and gives each
 * side to its own helper. Both address getters hold their string in a function-local static, so
 * the references they return stay valid.
 */
#include "Define/CustomerCenter.h"

#include <algorithm>

#include "foundation/Bundle.h"
#include "foundation/Logger.h"

// A deployment value; the build sets it from its cache variable.
#ifndef QEV_CUSTOMER_CENTER_MAIL
#define QEV_CUSTOMER_CENTER_MAIL "help@qev.example"
#endif

namespace qev::CustomerCenter {

namespace {

bool isAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLocalCharacter(char c) {
    // The dot is left out of this set because whether it may stand depends on its neighbours,
    // which isValidLocalPart() checks.
    return isAlphaNumeric(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool isValidLocalPart(std::string_view local) {
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
    char previous = '\0';
    for (char c : local) {
        // A dot is judged by the character before it, anything else by the set: "a.b" passes,
        // "a..b" fails at the second dot.
        if (c == '.' ? previous == '.' : !isLocalCharacter(c)) return false;
        previous = c;
    }
    return true;
}

bool isValidDomain(std::string_view domain) {
    if (domain.empty() || domain.find('.') == std::string_view::npos) return false;
    std::size_t start = 0;
    // The "<=" gives a trailing dot one more round: for "a.b." start reaches 4, the size, and the
    // empty label found there is refused.
    while (start <= domain.size()) {
        // With no further dot, find() gives npos, the greatest value, and min() turns it into the
        // end of the text.
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!isAlphaNumeric(c) && c != '-') return false;
        }
        start = dot + 1;
    }
    return true;
}

}  // namespace

bool isValidMailAddress(std::string_view text) {
    if (text.size() > 254) return false;
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
    return isValidLocalPart(text.substr(0, at)) && isValidDomain(text.substr(at + 1));
}

std::string resolveMailAddress(const foundation::Value* infoValue, std::string_view fallback) {
    if (!infoValue) return std::string(fallback);
    const std::string* text = infoValue->stringValue();
    // A value that is not text comes back as null and takes the same path as a malformed address.
    if (text && isValidMailAddress(*text)) return *text;
    // The value itself is not repeated: it may hold anything.
    foundation::Logger::shared().error(std::string("QEVKit: the Info.plist value ") + mailInfoKey +
                                       " is not an e-mail address; using the built-in one");
    return std::string(fallback);
}

const std::string& defaultMailAddress() {
    static const std::string address = QEV_CUSTOMER_CENTER_MAIL;
    return address;
}

const std::string& mailAddress() {
    static const std::string address =
        resolveMailAddress(foundation::Bundle::main()->objectForInfoDictionaryKey(mailInfoKey), defaultMailAddress());
    return address;
}

}  // namespace qev::CustomerCenter
