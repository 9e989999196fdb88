#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui::testing {

// The audit findings a screen's owner accepts, each with the reason a user
// would accept, one a line:
//
//   <screen>|<language or *>|<style or *>|<part of the finding>|<reason>
//
// A finding is named when its screen is the line's (or starts with what
// precedes a final "*": "guide-*", "*"), its language and style match the
// line's (or "*"), and its line (AuditFinding::line) holds the part; pieces
// of the part separated by " * " must stand in the finding in that order. Lines starting with '#', and lines
// of fewer than five fields, name nothing. The same file and the same
// matching serve the host's walk (tests/host/RunWalk.cmake), the host's
// `audit` and the tests that audit screens the walk cannot reach.
class AuditAllowList {
public:
    AuditAllowList() = default;
    static AuditAllowList parse(std::string_view text);
    // An unreadable file is an error (std::runtime_error): a list named but
    // not read would let every finding fail without saying why.
    static AuditAllowList read(const std::string& path);

    // Adds the other list's lines after this one's.
    void append(const AuditAllowList& other);

    // The reason of the first line that names the finding, or nullptr.
    const std::string* reasonFor(std::string_view screen, std::string_view language, std::string_view style,
                                 std::string_view findingLine) const;

private:
    struct Entry {
        std::string screen, language, style, part, reason;
    };
    std::vector<Entry> entries_;
};

}  // namespace ui::testing
