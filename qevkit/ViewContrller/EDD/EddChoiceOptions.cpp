/*
 * Gives the four option buttons their look and their place, outside the screen template that uses
 * them. Both makeOption and paint colour through one helper, so a new button looks exactly like
 * one that paint leaves unchosen.
 */
#include "ViewContrller/EDD/EddChoiceOptions.h"

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"

namespace qev::EddChoiceOptions {

namespace {

// Sets both colours on every call, so nothing of a button's earlier state survives a repaint.
void look(RoundButton& button, bool chosen) {
    button.setBackgroundColor(chosen ? UIColor::primary::main_dark::green4() : UIColor::themed::unchosenChoice());
    button.setTitleColor(chosen ? UIColor::primary::main_dark::green3() : UIColor::primary::main_light::green1(),
                         ui::ControlState::normal);
}

}  // namespace

std::shared_ptr<RoundButton> makeOption(const std::string& title) {
    auto button = RoundButton::make();
    look(*button, false);
    button->layer()->setCornerRadius(10);
    button->setTitle(title, ui::ControlState::normal);
    button->titleLabel()->setFont(UIFont::B3_17());
    return button;
}

// Repaints all four, so the caller need not remember the previous choice; an index of 4 or more
// would leave every option light.
void paint(const std::array<std::shared_ptr<RoundButton>, 4>& options, std::size_t chosen) {
    for (std::size_t i = 0; i < options.size(); ++i) look(*options[i], i == chosen);
}

void constrain(const std::shared_ptr<ui::View>& middleView, const std::array<std::shared_ptr<RoundButton>, 4>& options,
               const std::shared_ptr<ui::View>& titleLabel, const std::shared_ptr<ui::View>& screen) {
    middleView->makeConstraints([&](ui::ConstraintMaker& make) {
        // Under a title on more lines than the Korean one (two, 72 high), by
        // as much lower: the first option keeps the 46 points the Korean
        // title leaves above it (it lies 70 below this area's top).
        part::placeBelow(make, titleLabel->top(), 48, titleLabel, 46 - 70);
        // The options' tops lie at 70, 140, 210 and 280; the last ends at 280 + 57 = 337, leaving
        // 25 below it.
        make.height.equalTo(362);
        make.left.right.equalTo(screen);
    });
    std::shared_ptr<ui::View> above = middleView;
    for (const auto& option : options) {
        option->makeConstraints([&](ui::ConstraintMaker& make) {
            // Measured from top to top, so 70 - 57 = 13 points stay free between neighbouring
            // buttons.
            make.top.equalTo(above->top()).offset(70);
            make.height.equalTo(57);
            make.left.right.equalTo(screen).inset(14);
        });
        above = option;
    }
}

}  // namespace qev::EddChoiceOptions
