#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/EDD/EddOutcomeViewController.h"

namespace qev {

// The not-available outcome: "서비스를 이용할 수 없어요" in red over
// "심사결과 이용신청이 반려되었습니다", the customer centre's note with its
// e-mail address (a deployment value) above "QEV 종료하기".
class IsNotAvalableToUseServiceViewController final
    : public EddOutcomeViewController<IsNotAvalableToUseServiceViewController, IsNotAvalableToUseServiceViewModel> {
public:
    IsNotAvalableToUseServiceViewController();
    std::string className() const override { return "IsNotAvalableToUseServiceViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(EDDServices services);
};

}  // namespace qev
