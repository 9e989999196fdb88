#pragma once

#include "Manager/ThemeMananger.h"
#include "rx/DisposeBag.h"
#include "ui/ViewController.h"

namespace qev {

// Shared by the bar-title protocols: inside a navigation controller, clears
// the screen's plain bar title and binds the theme's background colour to
// the bar's background and its sub colour one to the bar's tint (into
// `bag`). Returns false, binding nothing, when the screen is in no
// navigation controller.
bool bindNavigationBarTheme(ui::ViewController& screen, ThemeMananger& theme, ::rx::DisposeBag& bag);

}  // namespace qev
