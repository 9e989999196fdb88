#pragma once

#include "Component/ViewController/RxViewController.h"

namespace qev {

// A screen that clears the back title of the screen pushed after it and
// tints its navigation bar: after the whole hook sequence of
// RxViewController, viewDidLoad runs setupNavigation().
class NavigationSettingViewController : public RxViewController {
public:
    void viewDidLoad() override;

    // The navigation item's back button becomes a plain item titled "" (the
    // next screen's back button shows the arrow only); inside a navigation
    // controller, the bar's tint becomes UIColor::sub::one::light().
    virtual void setupNavigation();
};

}  // namespace qev
