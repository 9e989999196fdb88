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

// The two texts of an address the detail screen shows.
struct CddAddress {
    std::string roadNm;
    std::string grndNm;
};

// The detail-address screen's view model: the address chosen on the
// search (handed over by the flow; the sample address when there is none),
// the title, full progress and the Next title "입력 완료". It emits no step
// of its own: Next, like the close button, has no reader.
class CddAddrDetailViewModel final : public ServicesViewModel<CDDServices>,
                                     public flow::Stepper,
                                     public ThemeBackground,
                                     public CloseButtonProtocol,
                                     public ButtonsProtocol,
                                     public ProgressProtocol,
                                     public RelayTitleProtocol,
                                     public CustomerServiceCenterProtocol,
                                     public NextButtonProtocol,
                                     public std::enable_shared_from_this<CddAddrDetailViewModel> {
public:
    // The fixed sample shown when no address was handed over.
    static CddAddress sampleAddress();

    explicit CddAddrDetailViewModel(std::optional<CddAddress> address = std::nullopt);
    ~CddAddrDetailViewModel() override;

    const CddAddress& address() const { return address_; }

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle() const override { return nextButtonTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedNextButton() const override { return tappedNextButton_; }
    const ::rx::BehaviorRelay<bool>& isAvailableToNext() const { return isAvailableToNext_; }

protected:
    void servicesDidSet() override;

private:
    CddAddress address_;
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{1.0f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{
        std::optional<std::string>("나머지 상세 주소를\n입력해 주세요")};
    ::rx::BehaviorRelay<std::optional<std::string>> nextButtonTitle_{std::optional<std::string>("입력 완료")};
    ::rx::PublishRelay<std::monostate> tappedNextButton_;
    ::rx::BehaviorRelay<bool> isAvailableToNext_{false};
};

}  // namespace qev
