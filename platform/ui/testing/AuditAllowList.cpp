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
        for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
        if (fields.size() < 5) continue;
        list.entries_.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return list;
}

AuditAllowList AuditAllowList::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the allow-list \"" + path + "\"");
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

const std::string* AuditAllowList::reasonFor(std::string_view screen, std::string_view language,
                                             std::string_view style, std::string_view findingLine) const {
    const auto matches = [](const std::string& field, std::string_view value) {
        return field == "*" || field == value;
    };
    for (const auto& entry : entries_) {
        if (matches(entry.screen, screen) && matches(entry.language, language) && matches(entry.style, style) &&
            findingLine.find(entry.part) != std::string_view::npos) {
            return &entry.reason;
        }
    }
    return nullptr;
}

}  // namespace ui::testing
