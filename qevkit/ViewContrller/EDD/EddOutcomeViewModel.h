#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/CDD/DueDiligenceSupport.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"

namespace qev {

// The view model of an enhanced-due-diligence outcome screen (review in
// progress, not available: twins): the themed background and the bottom
// button, whose every tap ends the module (QEVStep::terminate). The
// button's title is `Derived::buttonTitle()`, made again at every language
// change, so it always speaks the current language.
template <class Derived>
class EddOutcomeViewModel : public ServicesViewModel<EDDServices>,
                            public flow::Stepper,
                            public WithThemeBackground,
                            public WithNextButton {
protected:
    EddOutcomeViewModel() : WithNextButton(Derived::buttonTitle()) {}

    void servicesDidSet() override {
        disposeBag_ = ::rx::DisposeBag();
        if (!services()) return;
        auto& theme = services()->themeService();
        disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
        disposeBag_.insert((tappedNextButton().asObservable() | ::rx::map([](const std::monostate&) {
                                return flow::Step(QEVStep::terminate());
                            })).bind(this->steps()));
        const ::rx::BehaviorRelay<std::optional<std::string>> title = nextButtonTitle();
        disposeBag_.insert(theme.rx().changedLaguage().subscribe(
            [title](const std::string&) { title.accept(std::optional<std::string>(Derived::buttonTitle())); }));
    }

private:
    ::rx::DisposeBag disposeBag_;
};

// The review-in-progress screen's view model: "Exit".
class IsProcessingToUseServiceViewModel final : public EddOutcomeViewModel<IsProcessingToUseServiceViewModel> {
public:
    // A key the Next part localises.
    static std::string buttonTitle() { return "Exit"; }
};

// The not-available screen's view model: "QEV " and "종료하기" in the
// current language.
class IsNotAvalableToUseServiceViewModel final : public EddOutcomeViewModel<IsNotAvalableToUseServiceViewModel> {
public:
    static std::string buttonTitle();
};

}  // namespace qev
