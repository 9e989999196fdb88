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
// and source-of-funds choices): the themed background, the close and
// customer-service relays nobody reads, the "Layer_1_2" bar button, the
// journey's progress, the title key, the Next title key and whether Next
// is enabled (false until the screen says otherwise).
//
// Setting the bundle binds the background, then runs `wire()`, where a
// screen's view model adds its own bindings to `disposeBag()`.
template <class ServicesType, class Derived>
class DueDiligenceScreenViewModel : public ServicesViewModel<ServicesType>,
                                    public flow::Stepper,
                                    public WithThemeBackground,
                                    public WithCloseButton,
                                    public WithButtons,
                                    public WithProgress,
                                    public WithRelayTitle,
                                    public WithCustomerServiceCenter,
                                    public WithNextButton,
                                    public std::enable_shared_from_this<Derived> {
public:
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    DueDiligenceScreenViewModel(std::string titleKey, float progress, std::string nextTitleKey)
        : WithProgress(progress), WithRelayTitle(std::move(titleKey)), WithNextButton(std::move(nextTitleKey)) {}

    std::vector<BarButtonItemData> makeButtonDatas() override {
        return std::vector<BarButtonItemData>{eddPurposeButtonData(this->weak_from_this())};
    }

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // The screen's own bindings, after the background's.
    virtual void wire() {}

    void servicesDidSet() final {
        disposeBag_ = ::rx::DisposeBag();
        if (!this->services()) return;
        disposeBag_.insert(bindThemeBackground(this->services()->themeService(), backgroundColor()));
        wire();
    }

private:
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
