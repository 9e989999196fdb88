#pragma once

#include <memory>
#include <optional>

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "Manager/ThemeMananger.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"

// What the view models of both due-diligence journeys share.
namespace qev {

// The image button "Layer_1_2" that the full screens of both due-diligence
// journeys carry in their bar: a tap emits QEVStep::eddPurposeIsRequired
// on the view model's steps (neither journey's flow acts on it). Holds the
// view model weakly.
BarButtonItemData eddPurposeButtonData(std::weak_ptr<flow::Stepper> viewModel);

}  // namespace qev
