#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/Flow/SettingStep.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The verify-now-or-later sheet's view model: the mode's two-line title
// (shown as written), "다음에 하기" closing the sheet and "인증하기" asking
// for phone verification. The sheet never removes itself.
class AskToLaterOrPhoneAuthViewModel final : public ServicesViewModel<SettingServices>,
                                             public flow::Stepper,
                                             public WithThemeBackground,
                                             public WithTitle {
public:
    explicit AskToLaterOrPhoneAuthViewModel(AskToLaterOrPhoneAuthMode mode);
    ~AskToLaterOrPhoneAuthViewModel() override;

    AskToLaterOrPhoneAuthMode mode() const { return mode_; }
    const ::rx::PublishRelay<std::monostate>& tappedLater() const { return tappedLater_; }
    const ::rx::PublishRelay<std::monostate>& tappedAuth() const { return tappedAuth_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    AskToLaterOrPhoneAuthMode mode_;
    ::rx::PublishRelay<std::monostate> tappedLater_;
    ::rx::PublishRelay<std::monostate> tappedAuth_;
};

}  // namespace qev
