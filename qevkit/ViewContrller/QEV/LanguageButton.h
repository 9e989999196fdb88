#pragma once

#include <memory>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "flow/Stepper.h"

namespace qev {

// The language bar button of a screen (image "Layer_1_2"): each tap asks
// the screen's flow for the country-and-language screen. It holds the view
// model weakly.
BarButtonItemData languageButtonData(std::weak_ptr<flow::Stepper> viewModel);

}  // namespace qev
