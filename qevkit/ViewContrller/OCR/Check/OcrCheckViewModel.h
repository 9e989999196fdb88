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

// What the five document check screens' view models share. They hold no
// document data: a screen only shows its fixed groups, and its view model
// feeds the shared parts.
//
// - `relayTitle`: the title's localisation key; `progress`: the bar's
//   fraction. Both are fixed by the screen.
// - `buttonDatas`: one bar button (image "Layer_1_2"), built on first read
//   and kept. Each tap asks for the enhanced-due-diligence purpose step,
//   which the capture flow does not route; the action holds the view model
//   weakly and does nothing once it is gone.
// - `tappedToClose` and `tapped`: nothing reads them.
// - Setting the bundle binds the theme's background colour into
//   `backgroundColor`; each setting adds one more binding into the same
//   relay. An absent bundle is a qev::FatalError.
//
// Made with std::make_shared (the bar action needs a weak pointer). Main
// thread only.
class OcrCheckViewModel : public ServicesViewModel<OCRServices>,
                          public flow::Stepper,
                          public WithThemeBackground,
                          public WithCloseButton,
                          public WithButtons,
                          public WithProgress,
                          public WithRelayTitle,
                          public WithCustomerServiceCenter,
                          public std::enable_shared_from_this<OcrCheckViewModel> {
public:
    ~OcrCheckViewModel() override;

protected:
    OcrCheckViewModel(std::string titleKey, float progress);

    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
};

// The passport screens' view models: the shared members plus the bottom
// Next button's. The Next title is held as the key "Next", so the button
// follows every change of language; nothing reads its taps.
class OcrCheckNextViewModel : public OcrCheckViewModel, public WithNextButton {
protected:
    OcrCheckNextViewModel(std::string titleKey, float progress)
        : OcrCheckViewModel(std::move(titleKey), progress), WithNextButton("Next") {}
};

}  // namespace qev
