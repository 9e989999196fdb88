#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/CDD/SchAddrData.h"
#include "flow/Stepper.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

// The address search's view model: the ten sample results (there is no
// search service) and the chosen one (SingleChoiceSelection, rows told
// apart by their place); 1 s after a row is chosen it asks for the detail
// screen (CDDStep::ShowAddrDetailInput), which the flow builds with the
// chosen row's texts.
class CddAddrStep1ViewModel final : public ServicesViewModel<CDDServices>,
                                    public flow::Stepper,
                                    public ThemeBackground,
                                    public CloseButtonProtocol,
                                    public ButtonsProtocol,
                                    public ProgressProtocol,
                                    public RelayTitleProtocol,
                                    public CustomerServiceCenterProtocol,
                                    public std::enable_shared_from_this<CddAddrStep1ViewModel> {
public:
    CddAddrStep1ViewModel();
    ~CddAddrStep1ViewModel() override;

    const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor() const override { return backgroundColor_; }
    const std::vector<BarButtonItemData>& buttonDatas() override;
    const ::rx::BehaviorRelay<float>& progress() const override { return progress_; }
    const ::rx::PublishRelay<std::monostate>& tapped() const override { return tapped_; }
    const ::rx::BehaviorRelay<std::optional<std::string>>& relayTitle() const override { return relayTitle_; }
    const ::rx::PublishRelay<std::monostate>& tappedToClose() const override { return tappedToClose_; }

    const ::rx::BehaviorRelay<std::vector<SchAddrData>>& jobs() const { return jobs_; }
    const ::rx::BehaviorRelay<std::vector<SchAddrSectionData>>& sections() const { return sections_; }
    const ::rx::BehaviorRelay<std::optional<SchAddrData>>& selectedAddr() const { return selectedAddr_; }

    // Chooses the result at `row` (a tap on the row or on its "선택"
    // button): its flag is set, never toggled. Rows out of range are
    // ignored.
    void choose(std::size_t row) const;

protected:
    void servicesDidSet() override;

private:
    ::rx::BehaviorRelay<std::optional<gfx::Color>> backgroundColor_{std::nullopt};
    std::optional<std::vector<BarButtonItemData>> buttonDatas_;
    ::rx::BehaviorRelay<float> progress_{0.5f};
    ::rx::PublishRelay<std::monostate> tapped_;
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::optional<std::string>> relayTitle_{
        std::optional<std::string>("도로명, 건물명 또는\n지번을 검색해 주세요")};
    ::rx::PublishRelay<std::monostate> tappedToClose_;
    ::rx::BehaviorRelay<std::vector<SchAddrData>> jobs_{std::vector<SchAddrData>{}};
    ::rx::BehaviorRelay<std::vector<SchAddrSectionData>> sections_{std::vector<SchAddrSectionData>{}};
    ::rx::BehaviorRelay<std::optional<SchAddrData>> selectedAddr_{std::nullopt};
};

}  // namespace qev
