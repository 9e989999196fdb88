/*
 * Keeps the navigation bar free of a title and a background colour. The title view belongs to the
 * screen's own item and is set once on load, while the bar is the navigation controller's, so it
 * is cleared on each appearance.
 */
#include "Component/ViewController/TransparentTitleViewController.h"

#include "gfx/Color.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace qev {

void TransparentTitleViewController::viewDidLoad() {
    AutomaticallyKeyboardDissmissViewController::viewDidLoad();
    navigationItem()->setTitleView(ui::View::make());
}

void TransparentTitleViewController::viewWillAppear(bool animated) {
    AutomaticallyKeyboardDissmissViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setBackgroundColor(gfx::Color::clear());
    }
}

}  // namespace qev
