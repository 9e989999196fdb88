#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "gfx/Image.h"

namespace qev {

// One navigation-bar button of a screen, as its view model lists it: an
// image (shown when present), else a title, an action run on every tap,
// and a tag nothing reads.
struct BarButtonItemData {
    BarButtonItemData(std::optional<gfx::Image> image, std::optional<std::string> title, std::function<void()> action,
                      std::optional<int> tag = std::nullopt)
        : image(std::move(image)), title(std::move(title)), action(std::move(action)), tag(tag) {}
    // The catalogue image `imageName` (qev::FatalError "... is not existed"
    // when the bundle lacks it), no title; the name is kept for the button's
    // accessibility identifier.
    static BarButtonItemData named(const std::string& imageName, std::function<void()> action,
                                   std::optional<int> tag = std::nullopt);

    std::optional<gfx::Image> image;
    std::optional<std::string> title;
    std::function<void()> action;
    std::optional<int> tag;
    // The catalogue name of `image`, when the view model knows it: the bar
    // button's accessibility identifier is made from it.
    std::optional<std::string> imageName;
};

}  // namespace qev
