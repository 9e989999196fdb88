#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddJobViewModel.h"
#include "ViewContrller/CDD/CddPickerViewController.h"

namespace qev {

// The job sheet, opened over the nationality sheet once a nationality is
// chosen.
class CddJobViewController final : public CddPickerViewController<CddJobViewController, CddJobViewModel> {
public:
    std::string className() const override { return "CddJobViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(CDDServices services);
};

}  // namespace qev
