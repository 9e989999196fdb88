#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "Component/Views/Button/RoundButton.h"
#include "ui/View.h"

namespace qev::EddChoiceOptions {

// An option button not chosen: light green with a grey-green title,
// UIFont::B3_17, corners of 10. The same in both styles.
std::shared_ptr<RoundButton> makeOption(const std::string& title);
// Option `chosen` dark green with a deep green title, the others as made.
void paint(const std::array<std::shared_ptr<RoundButton>, 4>& options, std::size_t chosen);
// The option area 48 below the title's top (lower by a longer title's extra
// height), 362 high, the screen's width;
// the options 70 apart from 70 below its top, 57 high, 14 inside the
// screen's sides.
void constrain(const std::shared_ptr<ui::View>& middleView, const std::array<std::shared_ptr<RoundButton>, 4>& options,
               const std::shared_ptr<ui::View>& titleLabel, const std::shared_ptr<ui::View>& screen);

}  // namespace qev::EddChoiceOptions
