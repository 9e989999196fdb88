/*
 * Pairs a fresh job view model with its sheet and wraps them for the flow.
 */
#include "ViewContrller/CDD/CddJobViewController.h"

#include <memory>
#include <utility>

namespace qev {

FlowScreen CddJobViewController::makeScreen(CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddJobViewModel>(), std::move(services)));
}

}  // namespace qev
