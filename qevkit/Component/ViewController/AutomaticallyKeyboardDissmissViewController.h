#pragma once

#include "Component/ViewController/NavigationSettingViewController.h"
#include "ui/Touch.h"

namespace qev {

// Closes the keyboard when the screen leaves or the user touches its
// background (the touches go no further).
class AutomaticallyKeyboardDissmissViewController : public NavigationSettingViewController {
public:
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
};

}  // namespace qev
