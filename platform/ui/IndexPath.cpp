/*
 * Formats an index path, section first: IndexPath(3, 1) gives "[1, 3]".
 */
#include "ui/IndexPath.h"

namespace ui {

std::string IndexPath::description() const {
    return "[" + std::to_string(section) + ", " + std::to_string(item) + "]";
}

}  // namespace ui
