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
                                    public ThemeBackground,
                                    public CloseButtonProtocol,
                                    public TitleProtocol,
                                    public NextButtonProtocol,
                                    public std::enable_shared_from_this<PhoneAuthAgreementViewModel> {
public:
    using Void = std::monostate;
    using AgreementState = std::pair<K::Agreement, ::rx::BehaviorRelay<bool>>;

    PhoneAuthAgreementViewModel();
    ~PhoneAuthAgreementViewModel() override;

    // Shown as it stands in every language.
    std::string title() const override { return title_; }
    std::optional<gfx::Font> titleFont() const override { return std::nullopt; }
    std::optional<gfx::Color> titleTextColor() const override { return std::nullopt; }

    const ::rx::PublishRelay<Void>& tappedToClose() const override { return tappedToClose_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<Void>& tappedNextButton() const override { return tappedNextButton_; }
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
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

    std::string title_ = "휴대폰 인증을 하려면\n동의가 필요해요";
    ::rx::PublishRelay<Void> tappedToClose_;
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::string("Confirm")};
    ::rx::PublishRelay<Void> tappedNextButton_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::BehaviorRelay<bool> isAgreedAll_{false};
    ::rx::BehaviorRelay<bool> isAgreedEssentialAll_{false};
    std::vector<AgreementState> agreements_;
    ::rx::PublishRelay<K::Agreement> tappedAgreement_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
