/*
 * Pairs a new nationality view model with its sheet and wraps them for the flow.
 */
#include "ViewContrller/CDD/CddNationViewController.h"

#include <memory>
#include <utility>

namespace qev {

FlowScreen CddNationViewController::makeScreen(CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddNationViewModel>(), std::move(services)));
}

}  // namespace qev
