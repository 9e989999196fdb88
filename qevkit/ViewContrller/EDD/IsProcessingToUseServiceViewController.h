#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/EDD/EddOutcomeViewController.h"

namespace qev {

// The review-in-progress outcome: "서비스 이용에 필요한 절차를\n진행 중이에요."
// in green over "결과가 나오기까지 영업일 기준 1~2일 걸려요", and "Exit".
class IsProcessingToUseServiceViewController final
    : public EddOutcomeViewController<IsProcessingToUseServiceViewController, IsProcessingToUseServiceViewModel> {
public:
    IsProcessingToUseServiceViewController();
    std::string className() const override { return "IsProcessingToUseServiceViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(EDDServices services);
};

}  // namespace qev
