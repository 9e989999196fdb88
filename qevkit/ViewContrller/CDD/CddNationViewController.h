#pragma once

#include <string>

#include "ViewContrller/CDD/CddNationViewModel.h"
#include "ViewContrller/CDD/CddPickerViewController.h"

namespace qev {

// The nationality sheet, opened over the form by its nationality field.
class CddNationViewController final : public CddPickerViewController<CddNationViewController, CddNationViewModel> {
public:
    std::string className() const override { return "CddNationViewController"; }
};

}  // namespace qev
