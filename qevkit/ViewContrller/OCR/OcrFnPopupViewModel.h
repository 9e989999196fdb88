#pragma once

#include <string>
#include <variant>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The serial-number sheet's view model: its fixed title "일련번호
// 입력방법" (not looked up), the theme's background once the services are
// set (each setting binds once more), and the close relay, which nothing
// reads; the sheet's close button emits QEVStep::parentScreen into `steps`.
class OcrFnPopupViewModel final : public ServicesViewModel<OCRServices>,
                                  public flow::Stepper,
                                  public WithThemeBackground,
                                  public WithTitle,
                                  public WithCloseButton {
public:
    OcrFnPopupViewModel();
    ~OcrFnPopupViewModel() override;

protected:
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
