/*
 * Gives bundle images as plain image values and fits images to a size, reporting an empty scaling
 * result as no value.
 */
#include "Define/UIImage.h"

namespace qev::UIImage {

gfx::Image rImage(const R::Image& image) {
    return image.image;
}

gfx::Image image(std::string_view name) {
    return rImage(R::Image(name));
}

std::optional<gfx::Image> scale(const gfx::Image& image, gfx::Size toReSize) {
    gfx::Image scaled = image.scaledToFit(toReSize, R::imageScale);
    if (scaled.isEmpty()) return std::nullopt;
    return scaled;
}

}  // namespace qev::UIImage
