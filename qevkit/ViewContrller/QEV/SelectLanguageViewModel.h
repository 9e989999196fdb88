#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/KNationEnum.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The country-and-language screen's view model. A chosen country first
// asks the flow to go back one screen, then becomes the theme service's
// selected language (which switches the module's language when it
// differs). Every visit starts with no country chosen.
class SelectLanguageViewModel final : public ServicesViewModel<SettingServices>,
                                      public flow::Stepper,
                                      public WithThemeBackground,
                                      public WithRelayTitle {
public:
    SelectLanguageViewModel();
    ~SelectLanguageViewModel() override;

    // Nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<K::NationEnum>>& selectedCountry() const { return selectedCountry_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<K::NationEnum>> selectedCountry_{std::nullopt};
};

}  // namespace qev
