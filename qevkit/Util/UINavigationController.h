#pragma once

#include <memory>

namespace ui {
class NavigationController;
}

namespace qev::UINavigationController {

// The navigation controller at the top of the key window: the top
// controller (UIViewController::topController) when it is one, else the
// navigation controller that the top controller sits in. Nothing when
// there is no top controller or it sits in none (a screen presented on
// its own). The previous-screen steps of the flows pop on it. Main thread
// only.
std::shared_ptr<ui::NavigationController> topNavigationController();

}  // namespace qev::UINavigationController
