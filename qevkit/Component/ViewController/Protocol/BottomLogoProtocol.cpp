/*
 * Builds the logo strip and pins it to the bottom of the screen's view. The add action must run
 * before the layout action, which does nothing until the strip has a superview. Both share
 * `_bottomView`.
 */
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"

#include <memory>

#include "Component/Views/Image/ThemedIcon.h"
#include "Define/UIImage.h"
#include "ui/ConstraintMaker.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

namespace qev {

namespace {

// Gives null when the part isn't mixed into a view controller, and both actions then do nothing.
std::shared_ptr<ui::ViewController> logoScreen(BottomLogoProtocol* part) {
    auto* controller = dynamic_cast<ui::ViewController*>(part);
    return controller ? controller->shared_from_this() : nullptr;
}

std::shared_ptr<ui::View> makeLogoStrip() {
    auto strip = ui::View::make();
    // Both follow the style: drawn dark for the light background.
    auto mark = ThemedIconView::make(UIImage::image("poweredBy"), ThemedIcon::secondaryInk());
    auto logo = ThemedIconView::make(UIImage::image("qevBottom"));
    strip->addSubview(mark);
    strip->addSubview(logo);
    mark->makeConstraints([](ui::ConstraintMaker& make) {
        make.width.equalTo(43.5);
        make.height.equalTo(7.25);
        // With 0 as the strip's centre, the mark spans -41.75 to 1.75 (-20 plus or minus half of
        // 43.5). The logo starts 4.05 further on, at 5.8, and ends at 45.8, so the pair sits
        // roughly centred.
        make.centerX.equalToSuperview().offset(-20);
        make.bottom.equalToSuperview().inset(25.75);
    });
    logo->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width.equalTo(40);
        make.height.equalTo(11);
        make.left.equalTo(mark->right()).offset(4.05);
        make.bottom.equalToSuperview().inset(24);
    });
    return strip;
}

}  // namespace

std::function<void()> BottomLogoProtocol::addBottomView() {
    return [this, screen = logoScreen(this)] {
        if (!screen) return;
        // A view stored beforehand is kept, and running the action again reuses the same strip.
        if (!_bottomView) _bottomView = makeLogoStrip();
        screen->view()->addSubview(_bottomView);
    };
}

std::function<void()> BottomLogoProtocol::makeBottomViewConstraints() {
    return [this, screen = logoScreen(this)] {
        if (!screen || !_bottomView || !_bottomView->superview()) return;
        _bottomView->makeConstraints([](ui::ConstraintMaker& make) {
            make.left.bottom.right.equalToSuperview();
            make.height.equalTo(47);
        });
    };
}

}  // namespace qev
