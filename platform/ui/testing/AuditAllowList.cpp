/*
 * Turns lines of '|'-separated text into entries and looks up the reason recorded for a finding.
 * Text comes in through parsing, directly or from a file, and lists can be joined. A lookup then
 * tries the entries in order, and the first whose screen, language, style and part all match gives
 * its reason.
 */
#include "ui/testing/AuditAllowList.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ui::testing {

AuditAllowList AuditAllowList::parse(std::string_view text) {
    AuditAllowList list;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // Fields keep their spaces. An empty last field is not produced, so "a|b|c|d|" gives four
        // and the line is skipped below.
        for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
        if (fields.size() < 5) continue;
        // Anything after a fifth '|' is dropped, so a reason ends at its first '|'.
        list.entries_.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return list;
}

AuditAllowList AuditAllowList::read(const std::string& path) {
    // Binary mode may leave '\r' at line ends; parse strips it.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the allow-list \"" + path + "\"");
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

namespace {

bool fieldMatches(const std::string& field, std::string_view value) { return field == "*" || field == value; }

// A screen ending in '*' names every screen that starts with what precedes it.
bool screenMatches(const std::string& field, std::string_view screen) {
    if (!field.empty() && field.back() == '*') {
        // A screen shorter than the prefix compares whole and fails: "Login*" takes "LoginHelp"
        // but not "Log".
        return screen.substr(0, field.size() - 1) == std::string_view(field).substr(0, field.size() - 1);
    }
    return field == screen;
}

// The part's pieces between " * " stand in the finding in this order: the
// view, then the colours, whatever the language's text between them.
bool partMatches(std::string_view part, std::string_view finding) {
    constexpr std::string_view separator = " * ";
    std::size_t from = 0;
    while (true) {
        const std::size_t end = part.find(separator);
        const std::string_view piece = part.substr(0, end);
        const std::size_t at = finding.find(piece, from);
        if (at == std::string_view::npos) return false;
        // Searching on from the end of this piece keeps the order: "a * b" matches "a x b", not "b
        // a".
        from = at + piece.size();
        if (end == std::string_view::npos) return true;
        part.remove_prefix(end + separator.size());
    }
}

}  // namespace

void AuditAllowList::append(const AuditAllowList& other) {
    // Added entries come last, so earlier ones win.
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
}

const std::string* AuditAllowList::reasonFor(std::string_view screen, std::string_view language,
                                             std::string_view style, std::string_view findingLine) const {
    for (const auto& entry : entries_) {
        if (screenMatches(entry.screen, screen) && fieldMatches(entry.language, language) &&
            fieldMatches(entry.style, style) && partMatches(entry.part, findingLine)) {
            // Points into entries_, so it is valid only until the list changes or is destroyed.
            return &entry.reason;
        }
    }
    return nullptr;
}

}  // namespace ui::testing
