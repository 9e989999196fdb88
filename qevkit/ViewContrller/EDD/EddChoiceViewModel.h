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
#include "ViewContrller/CDD/DueDiligenceSupport.h"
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
class EddChoiceViewModel : public ServicesViewModel<EDDServices>,
                          public flow::Stepper,
                          public ThemeBackground,
                          public CloseButtonProtocol,
                          public ButtonsProtocol,
                          public ProgressProtocol,
                          public RelayTitleProtocol,
                          public CustomerServiceCenterProtocol,
                          public NextButtonProtocol,
                          public std::enable_shared_from_this<Derived> {
public:
    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    const std::vector<BarButtonItemData>& buttonDatas() override {
        if (!buttonDatas_) buttonDatas_ = std::vector<BarButtonItemData>{eddPurposeButtonData(this->weak_from_this())};
        return *buttonDatas_;
    }
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNextButton_; }
    // False until the first choice, then true for good.
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    void servicesDidSet() override {
        disposeBag_ = ::rx::DisposeBag();
        if (!services()) return;
        bindThemeBackground(services()->themeService(), backgroundColor_, disposeBag_);
        disposeBag_.insert((tappedNextButton_.asObservable() | ::rx::map([](const std::monostate&) {
                                Derived::willGoNext();
                                return Derived::nextStep();
                            })).bind(this->steps()));
    }

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{Derived::journeyProgress};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{std::optional<std::string>(Derived::titleKey)};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::optional<std::string>("Next")};
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
