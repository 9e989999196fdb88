#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/EDD/EDDSrcFundViewModel.h"
#include "ViewContrller/EDD/EddChoiceViewController.h"

namespace qev {

// The second screen of enhanced due diligence: where the money comes from
// ("근로소득", "사업소득", "부동산소득(임대 및 양도)", "연금소득").
class EDDSrcFundViewController final : public EddChoiceViewController<EDDSrcFundViewController, EDDSrcFundViewModel> {
public:
    std::string className() const override { return "EDDSrcFundViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(EDDServices services);
};

}  // namespace qev
