#pragma once

#include <string>

#include "ViewContrller/CDD/CddJobViewModel.h"
#include "ViewContrller/CDD/CddPickerViewController.h"

namespace qev {

// The job sheet, opened over the nationality sheet once a nationality is
// chosen.
class CddJobViewController final : public CddPickerViewController<CddJobViewController, CddJobViewModel> {
public:
    std::string className() const override { return "CddJobViewController"; }
};

}  // namespace qev
