#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/KAgreement.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The consent sheet of phone verification: one tick per agreement, the
// all-agree state and whether every essential agreement is ticked (which
// enables Confirm). An arrow tap asks for the agreement's documents.
class PhoneAuthAgreementViewModel : public ServicesViewModel<PhoneAuthServices>,
                                    public flow::Stepper,
                                    public WithThemeBackground,
                                    public WithCloseButton,
                                    public WithTitle,
                                    public WithNextButton,
                                    public std::enable_shared_from_this<PhoneAuthAgreementViewModel> {
public:
    using Void = std::monostate;
    using AgreementState = std::pair<K::Agreement, ::rx::BehaviorRelay<bool>>;

    PhoneAuthAgreementViewModel();
    ~PhoneAuthAgreementViewModel() override;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<bool>& isAgreedAll() const { return isAgreedAll_; }
    const ::rx::BehaviorRelay<bool>& isAgreedEssentialAll() const { return isAgreedEssentialAll_; }
    // One per agreement, in declaration order.
    const std::vector<AgreementState>& agreements() const { return agreements_; }
    const ::rx::PublishRelay<K::Agreement>& tappedAgreement() const { return tappedAgreement_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

    // The tick relay of the agreement with this code, if any.
    std::optional<AgreementState> agreement(const std::string& code) const;
    // True when every agreement holds the same tick.
    bool agreementsAllEqual() const;

protected:
    void servicesDidSet() override;

private:
    void wire();

    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<bool> isAgreedAll_{false};
    ::rx::BehaviorRelay<bool> isAgreedEssentialAll_{false};
    std::vector<AgreementState> agreements_;
    ::rx::PublishRelay<K::Agreement> tappedAgreement_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
