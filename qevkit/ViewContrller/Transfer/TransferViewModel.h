#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The remittance home screen's view model. It follows the theme, renews
// the title on every language change, turns the guide and language
// buttons into steps, and asks before the journey is closed (only the
// confirmation ends it). The transfer and account-change buttons feed
// relays that nothing reads yet.
//
// Setting the services wires it; setting them again replaces the wiring.
class TransferViewModel final : public ServicesViewModel<TransferServices>,
                                public flow::Stepper,
                                public WithThemeBackground,
                                public WithCloseButton,
                                public WithButtons,
                                public WithRelayTitle,
                                public std::enable_shared_from_this<TransferViewModel> {
public:
    TransferViewModel();
    ~TransferViewModel() override;

    // The new language code on every language change.
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }
    const ::rx::PublishRelay<std::monostate>& tappedGuide() const { return tappedGuide_; }
    const ::rx::PublishRelay<std::monostate>& tappedTranserFromMyAccount() const { return tappedTranserFromMyAccount_; }
    const ::rx::PublishRelay<std::monostate>& tappedTranserToVirtualAccount() const {
        return tappedTranserToVirtualAccount_;
    }
    const ::rx::PublishRelay<std::monostate>& changeAccount() const { return changeAccount_; }

protected:
    // One entry, the language button.
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    void showCloseConfirmation();

    ::rx::PublishRelay<std::string> changedLanguage_;
    ::rx::DisposeBag disposeBag_;
    ::rx::PublishRelay<std::monostate> tappedGuide_;
    ::rx::PublishRelay<std::monostate> tappedTranserFromMyAccount_;
    ::rx::PublishRelay<std::monostate> tappedTranserToVirtualAccount_;
    ::rx::PublishRelay<std::monostate> changeAccount_;
};

}  // namespace qev
