#pragma once

#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "ViewContrller/CDD/CddNationViewModel.h"
#include "ViewContrller/CDD/CddPickerViewController.h"

namespace qev {

// The nationality sheet, opened over the form by its nationality field.
class CddNationViewController final : public CddPickerViewController<CddNationViewController, CddNationViewModel> {
public:
    std::string className() const override { return "CddNationViewController"; }

    // A new screen holding a new view model, made in this screen's own source
    // so that the flow placing it does not compile the view model again.
    static FlowScreen makeScreen(CDDServices services);
};

}  // namespace qev
