#pragma once

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"

namespace qev {

// No bar title and a clear bar: after the whole chain, the navigation
// item's title view becomes an empty view (replacing one a
// navigationSetting installed); each will-appear clears the background of
// the navigation bar of whatever navigation controller holds the screen
// (for a sheet, that of the screen it covers). The base of the sheets.
class TransparentTitleViewController : public AutomaticallyKeyboardDissmissViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::default_; }
};

}  // namespace qev
