#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// Additions to every view controller.
namespace qev::UIViewController {

// The controller at the top of the application's key window: the window's
// root, followed through what it presents and what that presents, to the
// last one (the root itself when it presents nothing). Nothing when there
// is no key window or it has no root. Reads the windows on every call and
// keeps nothing. Main thread only.
std::shared_ptr<ui::ViewController> topController();

// Whether `controller` is shown modally, by the first rule that applies:
// the second or later screen of a navigation stack is not; a controller
// that something presents is; the root of a navigation controller that
// something presents is; otherwise it is not. A controller that nobody
// presents and that sits in no navigation controller is not modal.
bool isModal(const ui::ViewController& controller);

}  // namespace qev::UIViewController
