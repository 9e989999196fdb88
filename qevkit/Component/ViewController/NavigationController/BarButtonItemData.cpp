/*
 * Builds an image-only button description from a catalogue name, then stores the name separately
 * because the constructor has no parameter for it.
 */
#include "Component/ViewController/NavigationController/BarButtonItemData.h"

#include "Define/UIImage.h"

namespace qev {

BarButtonItemData BarButtonItemData::named(const std::string& imageName, std::function<void()> action,
                                           std::optional<int> tag) {
    BarButtonItemData data(UIImage::image(imageName), std::nullopt, std::move(action), tag);
    data.imageName = imageName;
    return data;
}

}  // namespace qev
