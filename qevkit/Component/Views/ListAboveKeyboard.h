#pragma once

#include <memory>

#include "rx/DisposeBag.h"
#include "ui/ScrollView.h"

namespace qev {

// While the keyboard is up, the list's content reaches below the list by
// what the keyboard covers of it, so that its last rows scroll up above the
// keyboard; the extra inset goes when the keyboard goes. For a list beside
// the field being typed in (search results), which the keyboard manager
// leaves alone. Holds the list weakly.
void keepLastRowsAboveKeyboard(const std::shared_ptr<ui::ScrollView>& list, ::rx::DisposeBag& bag);

}  // namespace qev
