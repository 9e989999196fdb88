#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/CDD/DueDiligenceScreenViewModel.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"

namespace qev {

// The view model of an enhanced-due-diligence choice screen (the purpose
// and the source-of-funds screens are one design): four fixed options, a
// title key, the journey's progress and Next ("Next", a key the Next part
// localises at every language change), enabled from the first choice on.
// Each Next tap becomes one step (`Derived::nextStep()`, after
// `Derived::willGoNext()`).
//
// `Derived` names:
//   static constexpr std::array<const char*, 4> optionTitles;
//   static constexpr const char* titleKey;
//   static constexpr float journeyProgress;
//   static flow::Step nextStep();
//   static void willGoNext();
template <class Derived>
class EddChoiceViewModel : public DueDiligenceScreenViewModel<EDDServices, Derived> {
protected:
    EddChoiceViewModel()
        : DueDiligenceScreenViewModel<EDDServices, Derived>(Derived::titleKey, Derived::journeyProgress, "Next") {}

    void wire() override {
        this->disposeBag().insert((this->tappedNextButton().asObservable() | ::rx::map([](const std::monostate&) {
                                       Derived::willGoNext();
                                       return Derived::nextStep();
                                   })).bind(this->steps()));
    }
};

}  // namespace qev
