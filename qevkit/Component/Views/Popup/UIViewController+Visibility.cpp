/*
 * Works out from the window, navigation and presentation state, afresh on each call, whether a
 * controller is on screen and on top.
 */
#include "Component/Views/Popup/UIViewController+Visibility.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

namespace qev::UIViewController {

bool isVisible(const ui::ViewController& controller) {
    // Asking for viewIfLoaded keeps the query from loading the view.
    auto view = controller.viewIfLoaded();
    return view && view->window() != nullptr;
}

bool isTopViewController(const ui::ViewController& controller) {
    if (auto navigation = controller.navigationController()) {
        // Compares addresses, so it must be the very same controller object.
        return navigation->visibleViewController().get() == &controller;
    }
    return controller.presentedViewController() == nullptr && isVisible(controller);
}

bool isTopAndVisible(const ui::ViewController& controller) {
    return isVisible(controller) && isTopViewController(controller);
}

}  // namespace qev::UIViewController
