#include "Component/ViewController/NavigationController/NavigationContoller.h"

#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "gfx/Image.h"
#include "kits/TransitionIdentifiers.h"
#include "ui/NavigationBar.h"

namespace qev {

NavigationContoller::~NavigationContoller() = default;

std::shared_ptr<NavigationContoller> NavigationContoller::make(const std::shared_ptr<ui::ViewController>& root) {
    auto navigation = std::make_shared<NavigationContoller>();
    if (root) navigation->setViewControllers({root}, false);
    return navigation;
}

void NavigationContoller::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    const auto& bar = navigationBar();
    bar->setBackgroundImage(gfx::Image());
    bar->setShadowImage(gfx::Image());
    bar->setTranslucent(false);
    // The bar draws no background of its own (and several screens clear its
    // colour), so in the dark style the area under it and the status bar
    // takes the theme's dark background from here instead of showing the
    // window through. The light style keeps showing the window, as before.
    view()->setBackgroundColor(
        gfx::Color::dynamic(gfx::Color::clear(), UIColor::backgroundColor::dark()));

    const gfx::Image backIndicator = UIImage::image("arrow2_left");
    auto& appearance = ui::NavigationBar::appearance();
    appearance.backIndicatorImage = backIndicator;
    appearance.backIndicatorTransitionMaskImage = backIndicator;

    kits::TransitionIdentifiers::setEnabled(shared_from_this(), true);
}

ui::StatusBarStyle NavigationContoller::preferredStatusBarStyle() const {
    auto top = topViewController();
    return top ? top->preferredStatusBarStyle() : ui::StatusBarStyle::default_;
}

}  // namespace qev
