#pragma once

#include <optional>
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

// The name-guide sheet's view model: the title "영문명 입력방법" and the
// themed background. It emits nothing of its own (the close button's step
// comes from the sheet's close part).
class CddNameAnounceViewModel final : public ServicesViewModel<CDDServices>,
                                      public flow::Stepper,
                                      public WithThemeBackground,
                                      public WithTitle,
                                      public WithCloseButton {
public:
    CddNameAnounceViewModel() : WithTitle("영문명 입력방법") {}

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    // A new container ends the wiring.
    void setDisposeBag(::rx::DisposeBag bag) { disposeBag_ = std::move(bag); }

protected:
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
