/*
 * Builds the text of trace lines and hands them to the shared logger.
 */
#include "rx/Debug.h"

#include "foundation/Logger.h"

namespace rx::detail {

void debugTrace(const std::string& label, std::string_view what) {
    std::string line = label;
    line += " -> ";
    line += what;
    foundation::Logger::shared().debug(line);
}

std::string debugLabel(std::string_view file, int line, std::string_view function) {
    // Drops the directories: "a/b/Feed.cpp", 12 and "load" give "Feed.cpp:12 (load)". A path
    // without a slash stays whole.
    const auto slash = file.find_last_of('/');
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string label(file);
    label += ':';
    label += std::to_string(line);
    label += " (";
    label += function;
    label += ')';
    return label;
}

}  // namespace rx::detail
