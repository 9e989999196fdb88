#pragma once

#include <optional>
#include <string_view>

#include "gfx/Image.h"

namespace qev::UIImage {

// An image looked up by its plain name, as a host application names the
// pictures it ships: first in the host's main bundle (`<name>.png` or
// `<name>.svg` at its top, or in its `Assets` folder), then in the module's
// own catalogue (R). The host's files come from outside the module and are
// read as PNG or JPEG only (its SVG is not drawn); the catalogue's may be
// SVG. Neither having it, or a file that cannot be decoded, is no error: the
// caller gets no image and leaves the place empty. A file that fails to
// decode is reported once through the logger. Reads the file on every call.
std::optional<gfx::Image> named(std::string_view name);

}  // namespace qev::UIImage
