/*
 * Gives instantiate a fresh view model with the moved-in services and returns the screen wrapped
 * for its flow.
 */
#include "ViewContrller/EDD/EDDSrcFundViewController.h"

#include <memory>
#include <utility>

namespace qev {

FlowScreen EDDSrcFundViewController::makeScreen(EDDServices services) {
    return flowScreen(instantiate(std::make_shared<EDDSrcFundViewModel>(), std::move(services)));
}

}  // namespace qev
