#pragma once

#include <optional>

#include "Manager/Navigation/Flow/CDDStep.h"
#include "ViewContrller/CDD/CddPickerViewModel.h"

namespace qev {

// The nationality sheet's view model: "국적 선택", the eight nations; the
// choice goes into the user state's selected nation and opens the job
// sheet 1 s later.
class CddNationViewModel final : public CddPickerViewModel<CddNationViewModel, K::NationEnum> {
public:
    static constexpr const char* pickerTitle = "국적 선택";
    static const ::rx::BehaviorRelay<std::optional<K::NationEnum>>& userChoice(UserManager& user) {
        return user.rx().selectedNation();
    }
    static flow::Step choiceStep() { return CDDStep::ShowJobPopup(); }

    const ::rx::BehaviorRelay<std::vector<NationData>>& nations() const { return rows(); }
    const ::rx::BehaviorRelay<std::optional<NationData>>& selectedNation() const { return selected(); }
};

}  // namespace qev
