#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/K.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/PhoneAuth/CarrierData.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The carrier sheet: six rows, one choice at most. The choice goes into
// the user state (`UserManager::rx().selectedCarrier()`), where the form
// reads it; one second after a choice the sheet asks to be removed.
//
// Only the user's ticks and unticks write the user state: opening the
// sheet leaves a carrier chosen earlier in place. A flag is written only
// when it changes, so clearing the choice does not feed the empty-choice
// check again.
class SelectCarrierViewModel : public ServicesViewModel<PhoneAuthServices>,
                               public flow::Stepper,
                               public WithThemeBackground,
                               public WithTitle,
                               public WithCloseButton,
                               public std::enable_shared_from_this<SelectCarrierViewModel> {
public:
    using Void = std::monostate;

    SelectCarrierViewModel();
    ~SelectCarrierViewModel() override;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // Ends every binding, a pending close step included.
    void resetDisposeBag() { disposeBag_ = ::rx::DisposeBag(); }

    const ::rx::BehaviorRelay<std::vector<std::shared_ptr<const CarrierData>>>& carriers() const { return carriers_; }
    const ::rx::BehaviorRelay<std::vector<CarrierSectionData>>& sections() const { return sections_; }
    const ::rx::BehaviorRelay<std::shared_ptr<const CarrierData>>& selectedCarrier() const { return selectedCarrier_; }

    // The vocabulary case of a row's code, if any.
    static std::optional<K::Carrier> carrierOf(const std::shared_ptr<const CarrierData>& row);

protected:
    void servicesDidSet() override;

private:
    void wire();

    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::vector<std::shared_ptr<const CarrierData>>> carriers_{{}};
    ::rx::BehaviorRelay<std::vector<CarrierSectionData>> sections_{{}};
    ::rx::BehaviorRelay<std::shared_ptr<const CarrierData>> selectedCarrier_{nullptr};
};

}  // namespace qev
