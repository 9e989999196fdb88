#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/NavigationController/BarButtonItemData.h"
#include "flow/Step.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

class ThemeMananger;

// What the three bank view models wire the same way.
namespace BankAuthViewModelWiring {

// The one bar button of a bank screen: the language image, sending
// QEVStep.selectLanguage on `steps` (held as a handle, not its owner).
std::vector<BarButtonItemData> languageButton(const ::rx::PublishRelay<flow::Step>& steps);

// The theme's background colour into `backgroundColor`, and each change of
// language into `changedLanguage`, for as long as `bag` lives.
void bindTheme(const ThemeMananger& theme, const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor,
               const ::rx::PublishRelay<std::string>& changedLanguage, ::rx::DisposeBag& bag);

}  // namespace BankAuthViewModelWiring

}  // namespace qev
