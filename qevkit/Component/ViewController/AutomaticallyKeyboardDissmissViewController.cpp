/*
 * Ends editing on the screen's view when the screen disappears or is touched, and does nothing
 * while viewIfLoaded gives no view.
 */
#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"

namespace qev {

void AutomaticallyKeyboardDissmissViewController::viewWillDisappear(bool animated) {
    NavigationSettingViewController::viewWillDisappear(animated);
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void AutomaticallyKeyboardDissmissViewController::touchesBegan(const ui::TouchSet&, const ui::Event&) {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

}  // namespace qev
