/*
 * Joins link references to a base address and turns file URLs into local paths and back. Resolving
 * cuts the base into scheme, authority, path and query, and the first characters of the href
 * decide how many of those are kept. Just the cases that join or replace the path pass through
 * dot-segment removal. The pieces are views into the caller's text and are copied when the result
 * is put together. No state is kept and the disk is not touched.
 */
#include "web/URLResolution.h"

#include "foundation/URLComponents.h"

namespace web {

namespace {

bool urlIsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool urlIsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the scheme's ':' is, when the text starts with a scheme.
std::optional<std::size_t> urlSchemeEnd(std::string_view s) {
    // A scheme starts with a letter, so "1a:b" has none.
    if (s.empty() || !urlIsAlpha(s[0])) return std::nullopt;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ':') return i;
        // A '/', '?' or '#' ahead of the colon ends the search: "docs/a:b" is relative, while
        // "a+b:c" has its scheme end at 3.
        if (!urlIsAlpha(c) && !urlIsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

// The result points into the argument, whose text must outlive it.
std::string_view urlTrim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// "." and ".." segments taken out of a path, as a browser does.
std::string urlRemoveDotSegments(std::string_view path) {
    std::string out;
    std::string_view in = path;
    // Each pass drops a dot segment or moves one segment to `out`. "/a/b/../c" first moves "/a"
    // and "/b"; "/../c" then becomes "/c" and cuts "/b" off `out`, which ends as "/a/c".
    while (!in.empty()) {
        if (in.substr(0, 3) == "../") {
            in.remove_prefix(3);
        } else if (in.substr(0, 2) == "./") {
            in.remove_prefix(2);
        } else if (in.substr(0, 3) == "/./") {
            // Two of the three characters go; the second slash stays to open the next segment.
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.substr(0, 4) == "/../" || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            // With nothing left to cut, ".." stops at the root: "/../x" gives "/x".
            const auto cut = out.rfind('/');
            out.erase(cut == std::string::npos ? 0 : cut);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // The search starts behind a leading slash, so at least one character is taken and the
            // loop ends. An empty segment, as in "//a", is kept.
            const std::size_t start = in.front() == '/' ? 1 : 0;
            const std::size_t end = in.find('/', start);
            const std::size_t n = end == std::string_view::npos ? in.size() : end;
            out.append(in.substr(0, n));
            in.remove_prefix(n);
        }
    }
    return out;
}

}  // namespace

std::string URLResolution::resolve(std::string_view rawHref, std::string_view base) {
    const std::string_view href = urlTrim(rawHref);
    if (urlSchemeEnd(href)) return std::string(href);
    const auto schemeEnd = urlSchemeEnd(base);
    if (!schemeEnd) return std::string(href);
    const std::string_view scheme = base.substr(0, *schemeEnd);
    std::string_view rest = base.substr(*schemeEnd + 1);
    // A base without a hierarchy has nothing to join to.
    if (rest.empty() || rest.front() != '/') return std::string(href);

    std::string_view authority;
    if (rest.substr(0, 2) == "//") {
        const std::size_t end = rest.find_first_of("/?#", 2);
        authority = rest.substr(0, end == std::string_view::npos ? rest.size() : end);
        rest.remove_prefix(authority.size());
    }
    const std::size_t pathEnd = rest.find_first_of("?#");
    const std::string_view path = rest.substr(0, pathEnd == std::string_view::npos ? rest.size() : pathEnd);
    std::string_view query;
    // The base's fragment is dropped in every case. When '#' comes first there is no query, even
    // if a '?' follows it.
    if (pathEnd != std::string_view::npos && rest[pathEnd] == '?') {
        const std::size_t hash = rest.find('#', pathEnd);
        query = rest.substr(pathEnd, hash == std::string_view::npos ? std::string_view::npos : hash - pathEnd);
    }
    const std::string prefix = std::string(scheme) + ":" + std::string(authority);

    if (href.empty()) return prefix + std::string(path) + std::string(query);
    if (href.substr(0, 2) == "//") return std::string(scheme) + ":" + std::string(href);
    if (href.front() == '#') return prefix + std::string(path) + std::string(query) + std::string(href);
    if (href.front() == '?') return prefix + std::string(path) + std::string(href);

    const std::size_t hrefPathEnd = href.find_first_of("?#");
    const std::string_view hrefPath = href.substr(0, hrefPathEnd == std::string_view::npos ? href.size() : hrefPathEnd);
    // The tail is set aside before dot segments are removed, so "?p=/../x" comes through
    // unchanged.
    const std::string_view hrefTail =
        hrefPathEnd == std::string_view::npos ? std::string_view() : href.substr(hrefPathEnd);
    std::string merged;
    if (hrefPath.front() == '/') {
        merged = std::string(hrefPath);
    } else {
        const std::size_t slash = path.rfind('/');
        merged = std::string(slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1)) +
                 std::string(hrefPath);
    }
    return prefix + urlRemoveDotSegments(merged) + std::string(hrefTail);
}

std::optional<std::string> URLResolution::filePath(std::string_view url) {
    // A plain path is taken literally: '%', '?' and '#' are part of the name here.
    if (!url.empty() && url.front() == '/') {
        if (url.find('\0') != std::string_view::npos) return std::nullopt;
        return std::string(url);
    }
    constexpr std::string_view prefix = "file://";
    if (url.size() < prefix.size()) return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return std::nullopt;
    }
    std::string_view rest = url.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
    // Query and fragment are cut before decoding, so an encoded "%3F" or "%23" still ends up in
    // the file name.
    const std::size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    auto decoded = foundation::URLComponents::percentDecode(rest);
    // A decoded NUL would cut the path short behind the caller's back.
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return decoded;
}

// The path is not checked: a relative one would put its first segment where the host belongs.
std::string URLResolution::fileURL(const std::string& path) {
    return "file://" + foundation::URLComponents::percentEncode(path, foundation::URLComponents::Allowed::path);
}

}  // namespace web
