#pragma once

#include <optional>

#include "Manager/Navigation/Flow/CDDStep.h"
#include "ViewContrller/CDD/CddPickerViewModel.h"

namespace qev {

// The job sheet's view model: "직업 선택", the seven occupations; the choice
// goes into the user state's selected job and closes the sheet 1 s later.
class CddJobViewModel final : public CddPickerViewModel<CddJobViewModel, K::JobEnum> {
public:
    static constexpr const char* pickerTitle = "직업 선택";
    static const ::rx::BehaviorRelay<std::optional<K::JobEnum>>& userChoice(UserManager& user) {
        return user.rx().selectedJob();
    }
    static flow::Step choiceStep() { return CDDStep::parentScreen(); }

    const ::rx::BehaviorRelay<std::vector<JobData>>& jobs() const { return rows(); }
    const ::rx::BehaviorRelay<std::optional<JobData>>& selectedJob() const { return selected(); }
};

}  // namespace qev
