#pragma once

#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/Label.h"

// Picture-and-text helpers of the platform label, grouped under its name.
// The picture keeps its own size and sits on the baseline; the texts carry
// no attributes of their own, so the label's font and colour apply. No
// picture (a missing image) leaves an empty attachment in its place.
namespace qev::UILabel {

// The picture, then the text.
void addLeading(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text);
// The text, then the picture.
void addTrailing(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text);
// As addLeading, then `subText` after the text.
void addLeading2Text(ui::Label& label, const std::optional<gfx::Image>& image, const std::string& text,
                     const std::string& subText);

}  // namespace qev::UILabel
