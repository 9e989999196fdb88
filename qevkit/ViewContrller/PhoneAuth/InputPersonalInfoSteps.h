#pragma once

#include "ViewContrller/PhoneAuth/InputPersonalInfoViewModel.h"
#include "rx/DisposeBag.h"
#include "rx/Observable.h"

namespace qev {

class UserManager;

// The phone form's step machine: the carrier chosen in the sheet (kept in
// the user state) reaches the form, and each check that passes for the
// first time reveals the next block, until the form is complete. Part of
// the view model's wiring, in a source of its own because one source holding
// all of it took GCC about a gigabyte to compile. `phoneChecked` is the
// shared result of the phone check.
void bindInputSteps(const InputPersonalInfoViewModel& viewModel, UserManager& user,
                    const ::rx::Observable<bool>& phoneChecked, ::rx::DisposeBag& bag);

}  // namespace qev
