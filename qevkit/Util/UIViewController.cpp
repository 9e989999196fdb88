#include "Util/UIViewController.h"

#include <unordered_set>

#include "ui/Application.h"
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

}  // namespace qev::UIViewController
