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

// The additional-information form's view model: title, progress (one
// sixth), the Next title "저장 후 다음단계" and the themed background. The
// form keeps nothing: Next stays disabled and its taps, like the close
// button's, are read by nobody.
class CddAdditionalInfoViewModel final : public ServicesViewModel<CDDServices>,
                                         public flow::Stepper,
                                         public ThemeBackground,
                                         public CloseButtonProtocol,
                                         public ButtonsProtocol,
                                         public ProgressProtocol,
                                         public RelayTitleProtocol,
                                         public CustomerServiceCenterProtocol,
                                         public NextButtonProtocol,
                                         public std::enable_shared_from_this<CddAdditionalInfoViewModel> {
public:
    CddAdditionalInfoViewModel();
    ~CddAdditionalInfoViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNextButton_; }
    // Nothing feeds or reads them.
    const ::rx::PublishRelay<std::monostate>& tappedSelectCarrierField() const { return tappedSelectCarrierField_; }
    const ::rx::PublishRelay<std::monostate>& tappedBackgroundDimView() const { return tappedBackgroundDimView_; }
    // Nothing ever sets it: Next stays disabled.
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{1.0f / 6.0f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{std::optional<std::string>("추가 정보를\n입력해 주세요")};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::optional<std::string>("저장 후 다음단계")};
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::PublishRelay<std::monostate> tappedSelectCarrierField_;
    ::rx::PublishRelay<std::monostate> tappedBackgroundDimView_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
