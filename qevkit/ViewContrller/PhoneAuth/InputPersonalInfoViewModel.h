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
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The personal-data form of phone verification: phone number, carrier,
// the first seven digits of the registration number, name, then a last
// step that confirms them.
//
// The form moves through `InputStep` by one-shot triggers, each applied
// 30 ms after it fires: the first valid phone number shows the carrier
// field, the first carrier the registration block, the first complete
// registration number the name block, and a non-blank name (with the
// other checks holding and a carrier chosen) the confirmation with Next.
// `isAvailableToNext` becomes true at the wiring, which moves a fresh form
// to its last step: the form opens complete and can be walked again.
//
// Setting `services` wires everything. Delayed results are delivered on
// the main queue and hold the view model weakly.
//
// Nothing typed here is logged: the Next step carries the values to the
// SMS screen but prints only its case name.
class InputPersonalInfoViewModel : public ServicesViewModel<PhoneAuthServices>,
                                   public flow::Stepper,
                                   public WithThemeBackground,
                                   public WithCloseButton,
                                   public WithButtons,
                                   public WithProgress,
                                   public WithRelayTitle,
                                   public WithCustomerServiceCenter,
                                   public WithNextButton,
                                   public std::enable_shared_from_this<InputPersonalInfoViewModel> {
public:
    enum class InputStep { phoneNumber, carrier, RRN, name, confirmPersonalInfo };
    // (position + 1) / 6 as a 32-bit float.
    static float progressOf(InputStep step);

    // The check of a phone text as the form receives it: only a text of
    // more than 12 characters (separators included) is checked, with its
    // blanks removed, and only digits pass; none for shorter or empty
    // texts.
    static std::optional<bool> phoneCheck(const std::optional<std::string>& phoneNumber);
    // Six registration digits (or more) and at least one sex digit, ASCII
    // digits only.
    static bool rrnCheck(const std::optional<std::string>& rrnNumber, const std::optional<std::string>& sexNumber);

    InputPersonalInfoViewModel();
    ~InputPersonalInfoViewModel() override;

    InputPersonalInfoViewModel(const InputPersonalInfoViewModel&) = delete;
    InputPersonalInfoViewModel& operator=(const InputPersonalInfoViewModel&) = delete;

    using Void = std::monostate;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    const ::rx::BehaviorRelay<InputStep>& inputStep() const { return inputStep_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& phoneNumber() const { return phoneNumber_; }
    const ::rx::BehaviorRelay<std::optional<K::Carrier>>& carrier() const { return carrier_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& rrnNumber() const { return rrnNumber_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& sexNumber() const { return sexNumber_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& name() const { return name_; }
    const ::rx::PublishRelay<Void>& tappedSelectCarrierField() const { return tappedSelectCarrierField_; }
    const ::rx::PublishRelay<Void>& tappedBackgroundDimView() const { return tappedBackgroundDimView_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::PublishRelay<std::optional<std::string>>& changedLanguage() const { return changedLanguage_; }

protected:
    // One item: the language button ("Layer_1_2"), which asks for the language
    // screen.
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    void wire();

    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<InputStep> inputStep_{InputStep::confirmPersonalInfo};
    ::rx::BehaviorRelay<std::optional<std::string>> phoneNumber_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<K::Carrier>> carrier_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<std::string>> rrnNumber_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<std::string>> sexNumber_{std::nullopt};
    ::rx::BehaviorRelay<std::optional<std::string>> name_{std::nullopt};
    ::rx::PublishRelay<Void> tappedSelectCarrierField_;
    ::rx::PublishRelay<Void> tappedBackgroundDimView_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
    ::rx::PublishRelay<std::optional<std::string>> changedLanguage_;
};

}  // namespace qev
