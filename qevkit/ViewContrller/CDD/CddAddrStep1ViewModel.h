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
                                    public WithThemeBackground,
                                    public WithCloseButton,
                                    public WithButtons,
                                    public WithProgress,
                                    public WithRelayTitle,
                                    public WithCustomerServiceCenter,
                                    public std::enable_shared_from_this<CddAddrStep1ViewModel> {
public:
    CddAddrStep1ViewModel();
    ~CddAddrStep1ViewModel() override;

    const ::rx::BehaviorRelay<std::vector<SchAddrData>>& jobs() const { return jobs_; }
    const ::rx::BehaviorRelay<std::vector<SchAddrSectionData>>& sections() const { return sections_; }
    const ::rx::BehaviorRelay<std::optional<SchAddrData>>& selectedAddr() const { return selectedAddr_; }

    // Chooses the result at `row` (a tap on the row or on its "선택"
    // button): its flag is set, never toggled. Rows out of range are
    // ignored.
    void choose(std::size_t row) const;

protected:
    std::vector<BarButtonItemData> makeButtonDatas() override;
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    ::rx::BehaviorRelay<std::vector<SchAddrData>> jobs_{std::vector<SchAddrData>{}};
    ::rx::BehaviorRelay<std::vector<SchAddrSectionData>> sections_{std::vector<SchAddrSectionData>{}};
    ::rx::BehaviorRelay<std::optional<SchAddrData>> selectedAddr_{std::nullopt};
};

}  // namespace qev
