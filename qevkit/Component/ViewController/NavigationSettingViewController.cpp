/*
 * Adds the back item and bar tint as the last step of a screen's load.
 */
#include "Component/ViewController/NavigationSettingViewController.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "gfx/Color.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace qev {

void NavigationSettingViewController::viewDidLoad() {
    RxViewController::viewDidLoad();
    // A virtual call, so a subclass's override runs here instead.
    setupNavigation();
}

void NavigationSettingViewController::setupNavigation() {
    // Set even outside a navigation controller; only the tint below needs one.
    navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::plain));
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTintColor(dynamicThemeColor<UIColor::sub::one>());
    }
}

}  // namespace qev
