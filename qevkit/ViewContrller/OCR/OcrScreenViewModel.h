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

// What the plain screens of document capture share in their view models:
// the theme's background, progress 0.5, a title key, the close relay
// (nothing reads it, so closing does nothing) and one bar button
// ("Layer_1_2") that emits QEVStep::eddPurposeIsRequired, which the capture
// flow ignores. Setting the services binds the background colour (each
// setting once more, as the factory sets them once).
class OcrScreenViewModel : public ServicesViewModel<OCRServices>,
                           public flow::Stepper,
                           public WithThemeBackground,
                           public WithCloseButton,
                           public WithButtons,
                           public WithProgress,
                           public WithRelayTitle,
                           public WithCustomerServiceCenter,
                           public std::enable_shared_from_this<OcrScreenViewModel> {
public:
    ~OcrScreenViewModel() override;

    // Never changes.
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    explicit OcrScreenViewModel(std::string titleKey);

    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
