#pragma once

#include <memory>

#include "rx/DisposeBag.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace qev {

// Gives `field` the keyboard as the screen opens. A screen binds its actions
// while its view loads, before it is in a window, where no field can take
// the focus yet: the request then stands until the screen first appears.
// Holds both weakly.
void focusOnEntry(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& field,
                  ::rx::DisposeBag& bag);

}  // namespace qev
