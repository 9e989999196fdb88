/*
 * Turns a chosen country into a step back in the flow and a new language for the theme service,
 * wired up whenever a service bundle arrives.
 */
#include "ViewContrller/QEV/SelectLanguageViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Filter.h"
#include "rx/Map.h"

namespace qev {

SelectLanguageViewModel::SelectLanguageViewModel() : WithRelayTitle("국가 \xC2\xB7 언어를\n선택해 주세요") {}
SelectLanguageViewModel::~SelectLanguageViewModel() = default;

void SelectLanguageViewModel::servicesDidSet() {
    // Emptying the bag first ends the bindings made for the previous bundle; otherwise one choice
    // would go back twice.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    auto& theme = services()->themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
    // The step first, then the language: the flow's pop is queued before
    // the screens look their texts up again.
    disposeBag_.insert((selectedCountry_.asObservable() |
                        ::rx::filter([](const std::optional<K::NationEnum>& n) { return n.has_value(); }) |
                        ::rx::map([](const std::optional<K::NationEnum>&) {
                            return flow::Step(QEVStep::previousScreen(1));
                        })).bind(steps()));
    // Unlike the step, this binding has no filter, so the relay's empty starting value is passed
    // on too.
    disposeBag_.insert(selectedCountry_.asObservable().bind(theme.rx().selectedLaguage()));
}

}  // namespace qev
