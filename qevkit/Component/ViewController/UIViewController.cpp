#include "Component/ViewController/UIViewController.h"

#include <algorithm>
#include <unordered_set>

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

namespace qev::UIViewController {

std::shared_ptr<ui::ViewController> topController() {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return nullptr;
    std::shared_ptr<ui::ViewController> top = window->rootViewController();
    // The toolkit never builds a presentation cycle; the visited set only
    // keeps a broken chain from looping forever.
    std::unordered_set<const ui::ViewController*> seen;
    while (top && seen.insert(top.get()).second) {
        auto presented = top->presentedViewController();
        if (!presented) break;
        top = std::move(presented);
    }
    return top;
}

bool isModal(const ui::ViewController& controller) {
    auto navigation = controller.navigationController();
    if (navigation) {
        const auto& stack = navigation->viewControllers();
        auto at = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &controller; });
        if (at != stack.end() && at != stack.begin()) return false;
    }
    if (controller.presentingViewController()) return true;
    // Only a navigation controller that is really presented counts: an
    // absent presenter is not "the same" as an absent navigation controller.
    if (navigation) {
        auto presenter = navigation->presentingViewController();
        if (presenter && presenter->presentedViewController() == navigation) return true;
    }
    return false;
}

}  // namespace qev::UIViewController
