#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "ViewContrller/CDD/DueDiligenceSupport.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// What the full screens of both due-diligence journeys with a Next button
// share in their view models (the form, the detail address, the purpose
// and source-of-funds choices): the themed background, the close relay
// nobody reads, the "Layer_1_2" bar button, the journey's progress, the
// title key, the Next title key and whether Next is enabled (false until
// the screen says otherwise).
//
// Setting the bundle binds the background, then runs `wire()`, where a
// screen's view model adds its own bindings to `disposeBag()`.
template <class ServicesType, class Derived>
class DueDiligenceScreenViewModel : public ServicesViewModel<ServicesType>,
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
    // The customer-service member: nothing feeds or reads it.
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNextButton_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    DueDiligenceScreenViewModel(std::string titleKey, float progress, std::string nextTitleKey)
        : progress_(progress),
          relayTitle_(std::optional<std::string>(std::move(titleKey))),
          nextButtonTitle_(std::optional<std::string>(std::move(nextTitleKey))) {}

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // The screen's own bindings, after the background's.
    virtual void wire() {}

    void servicesDidSet() final {
        disposeBag_ = ::rx::DisposeBag();
        if (!this->services()) return;
        disposeBag_.insert(bindThemeBackground(this->services()->themeService(), backgroundColor_));
        wire();
    }

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_;
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_;
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_;
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
