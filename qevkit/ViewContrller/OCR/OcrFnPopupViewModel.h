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
                                  public ThemeBackground,
                                  public TitleProtocol,
                                  public CloseButtonProtocol {
public:
    OcrFnPopupViewModel();
    ~OcrFnPopupViewModel() override;

    std::string title() const override { return "일련번호 입력방법"; }
    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
};

}  // namespace qev
