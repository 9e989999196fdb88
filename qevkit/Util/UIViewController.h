#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace qev::UIViewController {

// The controller at the top of the application's key window: the window's
// root, followed through what it presents and what that presents, to the
// last one (the root itself when it presents nothing). Nothing when there
// is no key window or it has no root. Reads the windows on every call and
// keeps nothing. Main thread only.
//
// The screen framework's read of the same property; it lives here until
// that framework exists, and moves there unchanged.
std::shared_ptr<ui::ViewController> topController();

}  // namespace qev::UIViewController
