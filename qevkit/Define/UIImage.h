#pragma once

#include <optional>
#include <string_view>

#include "Resources/R.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

// Image helpers of the module, grouped under the platform image type's name.
namespace qev::UIImage {

gfx::Image rImage(const R::Image& image);

// The catalogue image `name` of the module's bundle (see R). Throws
// qev::FatalError "<name> is not existed" when there is none. Reads the file
// on every call.
gfx::Image image(std::string_view name);

// A copy of `image` scaled to fit `toReSize` with its aspect kept: it
// touches the target on one axis and fits inside it on the other, never
// cropped; a larger target enlarges it. Drawn at the device's scale
// (R::imageScale). An image or target with a zero (or negative) side has no
// such copy and gives none.
std::optional<gfx::Image> scale(const gfx::Image& image, gfx::Size toReSize);

}  // namespace qev::UIImage
