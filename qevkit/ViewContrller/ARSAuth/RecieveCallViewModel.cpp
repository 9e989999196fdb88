/*
 * Passes the introduction's fixed settings to the shared base: one third of the progress, and Next
 * enabled at once because no countdown runs here.
 */
#include "ViewContrller/ARSAuth/RecieveCallViewModel.h"

#include <utility>

namespace qev {

RecieveCallViewModel::RecieveCallViewModel(std::string name, std::string phoneNumber)
    : CallScreenViewModel(1.0f / 3.0f, "Please proceed with the ARS verification", "Proceed verification",
                          std::string("67"), true),
      name_(std::move(name)),
      phoneNumber_(std::move(phoneNumber)) {}

RecieveCallViewModel::~RecieveCallViewModel() = default;

}  // namespace qev
