#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/EDD/EDDPurposeViewModel.h"
#include "ViewContrller/EDD/EddChoiceViewController.h"

namespace qev {

// The first screen of enhanced due diligence: what the transactions are
// for ("해외송금", "해외결제 + 국내결제", "해외결제", "국내결제").
class EDDPurposeViewController final : public EddChoiceViewController<EDDPurposeViewController, EDDPurposeViewModel> {
public:
    std::string className() const override { return "EDDPurposeViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(EDDServices services);
};

}  // namespace qev
