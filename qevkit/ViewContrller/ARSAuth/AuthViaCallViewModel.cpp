/*
 * Passes the calling screen's fixed settings to the shared base: two thirds of the progress and
 * Next disabled at first.
 */
#include "ViewContrller/ARSAuth/AuthViaCallViewModel.h"

#include <utility>

namespace qev {

// The number comes from the caller and is moved on, so this model has no default for it.
AuthViaCallViewModel::AuthViaCallViewModel(std::string authNumber)
    : CallScreenViewModel(2.0f / 3.0f, "ARS authentication is not complete yet2.", "ARS 인증 완료",
                          std::move(authNumber), false) {}

AuthViaCallViewModel::~AuthViaCallViewModel() = default;

}  // namespace qev
