/*
 * Parses URL text into decoded parts and writes the parts back as encoded text. fromString cuts
 * the text at its delimiters first and decodes each piece afterwards, so an escaped delimiter
 * stays data; string() goes the other way and encodes each part for its position before joining.
 * Both directions rest on percentEncode and percentDecode, with urlAllows deciding per part which
 * bytes stay bare. Host and path get a further pass on writing, since characters allowed there can
 * still read back as a port, an authority or a scheme.
 */
#include "foundation/URLComponents.h"

#include <cctype>

#include "foundation/Text.h"

namespace foundation {

namespace {

bool urlIsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool urlIsSubDelim(unsigned char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

bool urlAllows(URLComponents::Allowed allowed, unsigned char c) {
    // Refused before std::isalnum sees them, so each byte of a multi-byte UTF-8 character is
    // escaped whatever the C locale calls a letter.
    if (c >= 0x80) return false;
    if (urlIsUnreserved(c)) return true;
    switch (allowed) {
        case URLComponents::Allowed::host:
            return urlIsSubDelim(c) || c == ':' || c == '[' || c == ']';
        case URLComponents::Allowed::path:
            return (urlIsSubDelim(c) && c != ';') || c == ':' || c == '@' || c == '/';
        case URLComponents::Allowed::query:
        case URLComponents::Allowed::fragment:
            return urlIsSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?';
        case URLComponents::Allowed::queryItem:
            return (urlIsSubDelim(c) && c != '&' && c != '=' && c != '+') || c == ':' || c == '@' || c == '/' ||
                   c == '?';
    }
    return false;
}

// -1 marks a character that is no hex digit; percentDecode tests for it before combining the two
// halves.
int urlHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Digits, '+', '-' and '.' may follow a first letter: "h2+x" passes, "2h" does not. The casts
// matter, as the cctype functions are undefined for negative char values.
bool urlIsValidScheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char c : scheme) {
        auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

// '%' is in none of the sets, so text that is already escaped is escaped again: "%20" becomes
// "%2520". Callers pass decoded text.
std::string URLComponents::percentEncode(std::string_view text, Allowed allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (urlAllows(allowed, c)) {
            out += ch;
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second, so a space
            // (0x20) becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> URLComponents::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: for "%4" the size is 2 and 0 + 2 >= 2 refuses it, while "%41"
        // has size 3 and passes.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = urlHexValue(text[i + 1]);
        int lo = urlHexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>((hi << 4) | lo);
        // Moves to the second digit, and the loop's ++i then leaves the escape. Decoded output is
        // not scanned again: "%2541" gives "%41".
        i += 2;
    }
    // Checked on the whole result, since one character may be spread over several escapes: %C3%A9
    // is valid only as a pair.
    if (!Text::isValidUTF8(out)) return std::nullopt;
    return out;
}

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
    URLComponents parts;
    std::string_view rest = text;

    // Fragment and query first: they may hold ':' and '/'.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        auto fragment = percentDecode(rest.substr(hash + 1));
        if (!fragment) return std::nullopt;
        parts.fragment_ = *fragment;
        rest = rest.substr(0, hash);
    }
    std::optional<std::string_view> query;
    if (auto mark = rest.find('?'); mark != std::string_view::npos) {
        // Kept raw until it is split into items: decoding it now would turn %26 into '&' and cut
        // one value in two.
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }

    // A scheme is letters before the first ':' that comes before any '/'.
    auto colon = rest.find(':');
    auto slash = rest.find('/');
    // A ':' after a '/' belongs to the path, so "a/b:c" has no scheme. One before it commits to a
    // scheme, so "1a:b" is refused rather than taken as a path.
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        std::string_view scheme = rest.substr(0, colon);
        if (!urlIsValidScheme(scheme)) return std::nullopt;
        parts.scheme_ = std::string(scheme);
        rest = rest.substr(colon + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        auto end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // User information up to the last '@' is dropped and kept in no field, so string() does
        // not write it back.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
        std::string_view hostText = authority;
        // A port follows the last ':' outside an IPv6 literal's brackets.
        auto portColon = authority.rfind(':');
        auto bracket = authority.rfind(']');
        // "[::1]:8080" has its last ':' after the ']' and splits into host and port; in "[::1]"
        // the last ':' comes before the ']' and the whole text is host.
        if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
            std::string_view portText = authority.substr(portColon + 1);
            hostText = authority.substr(0, portColon);
            // An empty port, as in "host:", is accepted and leaves port_ unset.
            if (!portText.empty()) {
                // At most five digits keeps the sum well within int before the range test: 99999
                // is computed, then refused as above 65535.
                if (portText.size() > 5) return std::nullopt;
                int port = 0;
                for (char c : portText) {
                    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
                    port = port * 10 + (c - '0');
                }
                if (port > 65535) return std::nullopt;
                parts.port_ = port;
            }
        }
        auto host = percentDecode(hostText);
        if (!host) return std::nullopt;
        parts.host_ = *host;
    }

    auto path = percentDecode(rest);
    if (!path) return std::nullopt;
    parts.path_ = *path;

    if (query) {
        std::vector<QueryItem> items;
        std::string_view q = *query;
        while (!q.empty()) {
            auto amp = q.find('&');
            std::string_view pair = q.substr(0, amp);
            q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
            // Empty pieces are skipped, so "a=1&&b" gives two items and is written back as
            // "a=1&b".
            if (pair.empty()) continue;
            QueryItem item;
            // Only the first '=' separates: "a=b=c" has the value "b=c". Without one, eq is npos,
            // substr takes the whole pair as the name and the value stays nullopt, unlike "a=",
            // whose value is empty.
            auto eq = pair.find('=');
            auto name = percentDecode(pair.substr(0, eq));
            if (!name) return std::nullopt;
            item.name = *name;
            if (eq != std::string_view::npos) {
                auto value = percentDecode(pair.substr(eq + 1));
                if (!value) return std::nullopt;
                item.value = *value;
            }
            items.push_back(std::move(item));
        }
        parts.queryItems_ = std::move(items);
    }
    return parts;
}

// Drops one of two meeting slashes or adds a missing one: "/a/" with "/b" and "/a" with "b" both
// give "/a/b". An empty path counts as having no slash, so "b" becomes "/b".
void URLComponents::appendPathComponent(std::string_view component) {
    if (component.empty()) return;
    bool endsWithSlash = !path_.empty() && path_.back() == '/';
    bool startsWithSlash = component.front() == '/';
    if (endsWithSlash && startsWithSlash) {
        component.remove_prefix(1);
    } else if (!endsWithSlash && !startsWithSlash) {
        path_ += '/';
    }
    path_ += component;
}

std::optional<std::string> URLComponents::percentEncodedQuery() const {
    if (!queryItems_) return std::nullopt;
    std::string query;
    for (const QueryItem& item : *queryItems_) {
        if (!query.empty()) query += '&';
        query += percentEncode(item.name, Allowed::queryItem);
        if (item.value) {
            query += '=';
            query += percentEncode(*item.value, Allowed::queryItem);
        }
    }
    return query;
}

namespace {

// A host is written bare only where it cannot read back otherwise: an IPv6
// literal in brackets keeps its ':'; any other host has ':' '[' ']'
// encoded, so that no part of it reads as a port.
std::string urlEncodedHost(std::string_view host) {
    // An inner bracket disqualifies the literal. "[::1]" stays bare, while "a:80" is written as
    // "a%3A80" and reads back as a host without a port.
    const bool literal = host.size() >= 2 && host.front() == '[' && host.back() == ']' &&
                         host.substr(1, host.size() - 2).find_first_of("[]") == std::string_view::npos;
    std::string encoded = URLComponents::percentEncode(host, URLComponents::Allowed::host);
    if (literal) return encoded;
    std::string out;
    for (char c : encoded) {
        if (c == ':') {
            out += "%3A";
        } else if (c == '[') {
            out += "%5B";
        } else if (c == ']') {
            out += "%5D";
        } else {
            out += c;
        }
    }
    return out;
}

// Without an authority, a path starting "//" would read back as a host, and
// (without a scheme as well) a ':' in its first segment as a scheme: those
// characters are encoded.
std::string urlEncodedPath(std::string_view path, bool hasScheme, bool hasAuthority) {
    std::string encoded = URLComponents::percentEncode(path, URLComponents::Allowed::path);
    if (hasAuthority) return encoded;
    // Escaping the second slash is enough: "//a" becomes "/%2Fa", which decodes to the same path.
    if (encoded.starts_with("//")) encoded.replace(1, 1, "%2F");
    if (!hasScheme) {
        // Without a slash this is npos, the largest size, so every ':' counts as in the first
        // segment: "a:b" becomes "a%3Ab".
        const auto firstSlash = encoded.find('/');
        std::string out;
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            if (encoded[i] == ':' && i < firstSlash) {
                out += "%3A";
            } else {
                out += encoded[i];
            }
        }
        return out;
    }
    return encoded;
}

}  // namespace

std::string URLComponents::string() const {
    std::string out;
    if (scheme_) {
        out += *scheme_;
        out += ':';
    }
    // A port without a host still needs the "//": port 80 alone is written as "//:80".
    const bool hasAuthority = host_ || port_;
    if (hasAuthority) {
        out += "//";
        if (host_) out += urlEncodedHost(*host_);
        if (port_) out += ":" + std::to_string(*port_);
        // Without this slash, host "h" and path "a" would run together as "ha". The text then
        // reads back with the path "/a".
        if (!path_.empty() && path_.front() != '/') out += '/';
    }
    out += urlEncodedPath(path_, scheme_.has_value(), hasAuthority);
    if (auto query = percentEncodedQuery()) {
        out += '?';
        out += *query;
    }
    if (fragment_) {
        out += '#';
        out += percentEncode(*fragment_, Allowed::fragment);
    }
    return out;
}

}  // namespace foundation
