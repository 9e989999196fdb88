/*
 * Holds the parts of the outcome screens that need no template: one button title, and the adding
 * and placing of the views. The views must be added before they are constrained to the screen.
 */
#include "ViewContrller/EDD/EddOutcomeViewController.h"

#include "Util/Localize.h"
#include "ui/ConstraintMaker.h"

namespace qev {

// Only the Korean key is looked up; the prefix stays the same in every language.
std::string IsNotAvalableToUseServiceViewModel::buttonTitle() {
    return "QEV " + String::localized("종료하기");
}

namespace EddOutcomeLayout {

void add(ui::View& screen, const EddOutcomeViews& views) {
    screen.addSubview(views.icon);
    screen.addSubview(views.titleLabel);
    screen.addSubview(views.descriptionLabel);
    if (views.bottomDescriptionLabel) screen.addSubview(views.bottomDescriptionLabel);
}

void constrain(const std::shared_ptr<ui::View>& screen, const EddOutcomeViews& views,
               const std::shared_ptr<ui::View>& button) {
    const double side = views.iconSide;
    views.icon->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX.equalTo(screen->centerX());
        // With a side of 123 the icon ends 100 - 61.5 = 38.5 above the middle, so the title starts
        // 6.5 below it.
        make.centerY.equalTo(screen->centerY()).offset(-100);
        make.width.height.equalTo(side);
    });
    views.titleLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(views.icon->bottom()).offset(45);
        make.left.right.equalTo(screen);
    });
    views.descriptionLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(views.titleLabel->bottom()).offset(8);
        make.left.right.equalTo(screen);
    });
    if (views.bottomDescriptionLabel) {
        views.bottomDescriptionLabel->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.right.equalTo(screen);
            // Negative offsets point up, so the note hangs from the button and does not move with
            // the description's height.
            make.bottom.equalTo(button->top()).offset(-38);
        });
    }
}

}  // namespace EddOutcomeLayout

}  // namespace qev
