/*
 * Gives a platform button its default look at construction and can hang images beside its title,
 * tied to the title label's left edge so that they follow the title.
 */
#include "Component/Views/Button/RoundButton.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"
#include "ui/ImageView.h"

namespace qev {

RoundButton::RoundButton() : ui::Button(gfx::Rect{}, ui::ButtonType::custom) {
    setUserInteractionEnabled(true);
    layer()->setCornerRadius(12);
    titleLabel()->setFont(UIFont::B4_15());
    setTitleColor(gfx::Color::white(), ui::ControlState::normal);
    setBackgroundColor(UIColor::themed::filledGreen());
}

RoundButton::~RoundButton() = default;

std::shared_ptr<RoundButton> RoundButton::addSideImage(const gfx::Image& image) {
    auto self = std::static_pointer_cast<RoundButton>(shared_from_this());
    const auto& title = titleLabel();
    // With no title label there is nothing to anchor to, and the button comes back unchanged.
    if (!title) return self;
    auto imageView = ui::ImageView::make(image);
    addSubview(imageView);
    imageView->makeConstraints([&](ui::ConstraintMaker& make) {
        // Offsets grow rightwards: with the title starting at x = 40, the image spans 17 to 35.
        make.right.equalTo(title->left()).offset(-5);
        make.centerY.equalToSuperview();
        make.width.height.equalTo(18);
    });
    return self;
}

}  // namespace qev
