#pragma once

#include "ui/ViewController.h"

// Where a controller stands on screen, grouped under the platform controller
// type's name: what the popup's keyboard handling asks. Main thread only.
namespace qev::UIViewController {

// False when the view is not loaded; else whether it is in a window.
bool isVisible(const ui::ViewController& controller);
// In a navigation controller: whether it is that controller's visible one.
// Otherwise: whether it presents nothing and is visible.
bool isTopViewController(const ui::ViewController& controller);
// isVisible, then (only when visible) isTopViewController.
bool isTopAndVisible(const ui::ViewController& controller);

}  // namespace qev::UIViewController
