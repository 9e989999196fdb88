/*
 * Looks up the navigation controller belonging to whatever controller is on top of the screen.
 */
#include "Util/UINavigationController.h"

#include "Component/ViewController/UIViewController.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace qev::UINavigationController {

std::shared_ptr<ui::NavigationController> topNavigationController() {
    auto top = UIViewController::topController();
    // A cast of null gives null, so this may come before the check for no top controller.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top)) return navigation;
    if (!top) return nullptr;
    return top->navigationController();
}

}  // namespace qev::UINavigationController
