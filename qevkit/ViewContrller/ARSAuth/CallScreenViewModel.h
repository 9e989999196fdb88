#pragma once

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

// What the two ARS screens share in their view models: the number to key in
// during the call, whether Next is available (the calling screen's countdown
// switches it), the language changes and the language button. Setting the
// services wires Next to ask for a calling screen with the number shown
// (bindCallNext) and has close ask before it ends the journey
// (bindCallClose).
class CallScreenViewModel : public ServicesViewModel<ARSAuthServices>,
                            public flow::Stepper,
                            public WithThemeBackground,
                            public WithCloseButton,
                            public WithButtons,
                            public WithProgress,
                            public WithRelayTitle,
                            public WithCustomerServiceCenter,
                            public WithNextButton {
public:
    using Void = std::monostate;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& authNumber() const { return authNumber_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }
    const ::rx::PublishRelay<std::string>& changedLanguage() const { return changedLanguage_; }

protected:
    // The title and Next title are localisation keys, looked up by their
    // parts in the current language.
    CallScreenViewModel(float progress, std::string titleKey, std::string nextTitleKey,
                        std::optional<std::string> authNumber, bool isAvailableToNext);

    // One item: the language button ("Layer_1_2"), which asks for the
    // language screen.
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> authNumber_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_;
    ::rx::PublishRelay<std::string> changedLanguage_;
};

}  // namespace qev
