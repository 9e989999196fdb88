/*
 * Builds a bar button whose tap handler locks a weak stepper and does nothing once that stepper is
 * gone.
 */
#include "ViewContrller/CDD/DueDiligenceSupport.h"

#include "Component/ViewController/Base/QEVStep.h"

namespace qev {

BarButtonItemData eddPurposeButtonData(std::weak_ptr<flow::Stepper> viewModel) {
    return BarButtonItemData::named("Layer_1_2", [viewModel] {
        if (auto vm = viewModel.lock()) vm->steps().accept(QEVStep::eddPurposeIsRequired());
    });
}

}  // namespace qev
