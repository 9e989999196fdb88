/*
 * Hands a new view model and the given services to instantiate, and wraps the resulting screen for
 * a flow.
 */
#include "ViewContrller/EDD/EDDPurposeViewController.h"

#include <memory>
#include <utility>

namespace qev {

FlowScreen EDDPurposeViewController::makeScreen(EDDServices services) {
    return flowScreen(instantiate(std::make_shared<EDDPurposeViewModel>(), std::move(services)));
}

}  // namespace qev
