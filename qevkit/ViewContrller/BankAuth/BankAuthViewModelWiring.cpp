/*
 * Supplies the language button and the theme bindings of the bank view models. It owns nothing:
 * the relays and the bag come from the caller.
 */
#include "ViewContrller/BankAuth/BankAuthViewModelWiring.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev::BankAuthViewModelWiring {

std::vector<BarButtonItemData> languageButton(const ::rx::PublishRelay<flow::Step>& steps) {
    // The lambda copies the relay, because the button can be tapped long after the reference
    // passed in here has gone.
    return {BarButtonItemData::named("Layer_1_2", [steps] { steps.accept(QEVStep::selectLanguage()); })};
}

void bindTheme(const ThemeMananger& theme, const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor,
               const ::rx::PublishRelay<std::string>& changedLanguage, ::rx::DisposeBag& bag) {
    bindThemeBackground(theme, backgroundColor).disposed(bag);
    theme.rx().changedLaguage().bind(changedLanguage).disposed(bag);
}

}  // namespace qev::BankAuthViewModelWiring
