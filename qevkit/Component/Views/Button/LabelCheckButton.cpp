/*
 * A tappable row of a check box, a caption and an optional arrow, which toggles its own selection.
 * Creation has two stages: the constructor styles the parts, then setUp assembles them, lays them
 * out for the mode and binds the tap. Taps and callers change the selection through the same
 * setter, which keeps the stored flag, the box and the emitted value in step.
 */
#include "Component/Views/Button/LabelCheckButton.h"

#include "Component/Views/Button/LabelCheckButtonRx.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"

namespace qev {

LabelCheckButton::LabelCheckButton(Key, Mode mode)
    : ui::View(gfx::Rect{}),
      _checkButton(kits::CheckBox::make()),
      _label(ui::Label::make()),
      _arrowWrappingView(ui::View::make()),
      _arrowImageView(ui::ImageView::make()),
      mode_(mode) {
    _checkButton->setMarkType(kits::CheckBox::MarkType::checkmark);
    _checkButton->setBoxType(kits::CheckBox::BoxType::circle);
    _checkButton->setTintColor(UIColor::primary::main::green());
    _checkButton->setSecondaryTintColor(UIColor::states::active2());
    _checkButton->setCheckmarkLineWidth(2);
    _checkButton->setBoxLineWidth(2);
    _checkButton->setStateChangeAnimation(kits::CheckBox::StateChangeAnimation::flat,
                                          kits::CheckBox::AnimationStyle::fill);
    _checkButton->setAnimationDuration(0.2);
    // The box takes no touches itself, so a tap on it counts as a tap on the row and its mark
    // changes only through setIsSelected.
    _checkButton->setUserInteractionEnabled(false);

    _label->setFont(UIFont::R1_17());
    // Zero means no line limit, so a long caption wraps.
    _label->setNumberOfLines(0);

    // The arrow is opt-in: it stays hidden until setIsHiddenArrow(false).
    _arrowWrappingView->setHidden(true);

    _arrowImageView->setContentMode(ui::ContentMode::scaleAspectFill);
    _arrowImageView->setImage(
        UIImage::image("arrow2_right").withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));

    layer()->setCornerRadius(12);
}

LabelCheckButton::~LabelCheckButton() = default;

std::shared_ptr<LabelCheckButton> LabelCheckButton::make(Mode mode) {
    // setUp has to wait until the shared_ptr exists, because bindAction calls shared_from_this,
    // which would throw inside the constructor.
    auto row = std::make_shared<LabelCheckButton>(Key{}, mode);
    row->setUp();
    return row;
}

void LabelCheckButton::setUp() {
    addSubviews();
    makeConstraints();
    bindAction();
}

void LabelCheckButton::addSubviews() {
    addSubview(_checkButton);
    addSubview(_label);
    addSubview(_arrowWrappingView);
    _arrowWrappingView->addSubview(_arrowImageView);
}

void LabelCheckButton::makeConstraints() {
    const bool main = mode_ == Mode::main;
    // 28 high, taller when its caption takes more lines: the agreements'
    // two-line captions stay inside the row they belong to.
    ui::View::makeConstraints([](ui::ConstraintMaker& make) {
        make.height.greaterThanOrEqualTo(28);
        // Holds the row at 28 while nothing needs more; its low priority lets it give way to a
        // taller caption instead of conflicting.
        make.height.equalTo(28).priority(ui::LayoutPriority::defaultLow);
    });
    _checkButton->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview();
        if (main) {
            make.centerY.equalToSuperview();
            make.width.height.equalTo(20);
        } else {
            // Centres the box 12 below the top (3 + 18 / 2), level with the centre of the 24-high
            // arrow area. Both hang from the top, so they stay beside the first line when the
            // caption wraps.
            make.top.equalToSuperview().offset(3);
            make.width.height.equalTo(18);
        }
    });
    _label->makeConstraints([&](ui::ConstraintMaker& make) {
        if (main) {
            // Leaves a gap of 12 after the box, 20 + 12 here and 18 + 12 in the other mode; change
            // it together with the box's width.
            make.left.equalToSuperview().offset(32);
            make.centerY.equalToSuperview();
        } else {
            make.left.equalToSuperview().offset(30);
            make.top.equalToSuperview();
            // Makes the caption push the row's height: with its top at 0, a caption 44 high forces
            // the row to at least 44.
            make.bottom.lessThanOrEqualToSuperview();
        }
    });
    _arrowWrappingView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.right.equalToSuperview();
        if (main) {
            make.centerY.equalToSuperview();
            make.width.height.equalTo(28);
        } else {
            make.top.equalToSuperview();
            make.width.height.equalTo(24);
        }
    });
    _arrowImageView->makeConstraints([](ui::ConstraintMaker& make) {
        // Flush right in its wrapper, leaving 8 free on the left when the wrapper is 28 wide and 4
        // when it is 24.
        make.right.equalToSuperview();
        make.centerY.equalToSuperview();
        make.width.height.equalTo(20);
    });
}

void LabelCheckButton::bindAction() {
    auto self = std::static_pointer_cast<LabelCheckButton>(shared_from_this());
    disposeBag_.insert(
        ui::tapGesture(self, ui::SimultaneousRecognitionPolicy::never)
            .subscribe(self, [](LabelCheckButton& row, const std::shared_ptr<ui::TapGestureRecognizer>&) {
                // Going through the setter makes a tap animate the box and emit just as a change
                // from code does.
                row.setIsSelected(!row.isSelected_);
            }));
}

void LabelCheckButton::setFont(std::optional<gfx::Font> font) {
    font_ = std::move(font);
    // Without a font the caption gets the system font at 17, not the one the constructor set;
    // font_ still records that none was given.
    _label->setFont(font_.value_or(gfx::Font::systemFont(17)));
}

void LabelCheckButton::setContent(std::optional<std::string> content) {
    content_ = std::move(content);
    _label->setText(content_);
}

void LabelCheckButton::setIsSelected(bool selected) {
    // Setting the current value again neither animates nor emits, which also stops a two-way
    // binding from echoing the value back and forth.
    if (selected == isSelected_) return;
    // Stored before the value is emitted, so a subscriber that calls back into the setter with the
    // same value is stopped by the check above.
    isSelected_ = selected;
    _checkButton->setCheckState(selected ? kits::CheckBox::CheckState::checked : kits::CheckBox::CheckState::unchecked,
                                true);
    _isSelectedObservable.accept(selected);
}

void LabelCheckButton::setIsHiddenArrow(bool hidden) {
    isHiddenArrow_ = hidden;
    // Hiding the wrapper hides the image inside it too; the constraints stay as they are.
    _arrowWrappingView->setHidden(hidden);
}

}  // namespace qev
