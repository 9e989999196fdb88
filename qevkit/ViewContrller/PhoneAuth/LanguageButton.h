#pragma once

#include <vector>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "flow/Step.h"
#include "rx/PublishRelay.h"

namespace qev {

// The language bar button of the verification screens: the image
// "Layer_1_2", whose tap asks `steps` for the country-and-language screen.
// It holds the relay only, never the view model.
std::vector<BarButtonItemData> languageButtonDatas(const ::rx::PublishRelay<flow::Step>& steps);

}  // namespace qev
