/*
 * Builds the card check form and connects its help button to the capture flow. The constructor
 * creates the form's own views, addSubviews puts them into the hierarchy, and only then can
 * makeConstraints relate their edges. The layout runs down from the title label: the notice and
 * the groups as far as the issue date each start at the bottom of the block above, so a taller
 * block moves those under it. bindAction passes help taps on to the view model's steps.
 */
#include "ViewContrller/OCR/Check/OcrForiegnViewController.h"

#include "Define/K.h"
#include "Define/UIFont.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "ViewContrller/OCR/Check/OcrCheckLayout.h"
#include "Define/DynamicThemeColor.h"
#include "gfx/Color.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<ui::Label> makeNoticeTitle() {
    auto label = ui::Label::make();
    label->setText("*외국인등록증, 영주증 거소확인증");
    label->setFont(UIFont::R3_12());
    label->setTextColor(UIColor::themed::green1());
    return label;
}

std::shared_ptr<ui::Button> makeHelpButton() {
    auto button = ui::Button::make();
    // A colour string that does not parse falls back to a default gfx::Color, so the optional is
    // not read while empty.
    button->setBackgroundColor(gfx::Color::fromHex("#333333").value_or(gfx::Color()));
    button->setFrame({0, 0, 20, 20});
    button->setAccessibilityIdentifier("qev.ocrForiegn.lisQuestion");
    return button;
}

// Captions 240 wide as built; the layout stretches them to their group.
void widen(const std::shared_ptr<ui::Label>& caption) {
    // The frame is copied, changed and set back, so the caption keeps its position and height and
    // only the width becomes 240.
    auto frame = caption->frame();
    frame.size.width = 240;
    caption->setFrame(frame);
}

}  // namespace

OcrForiegnViewController::OcrForiegnViewController()
    : noticeTitle_(makeNoticeTitle()),
      nameField_(ocrcheck::NameGroup::make()),
      RRNField_(ocrcheck::CaptionedGroup::make("외국인등록번호 (거소신고번호)", K::HeroID::RRNField)),
      RRNTextField_(ocrcheck::displayField(LineTextFieldType::clear, "837563761")),
      lisField_(ocrcheck::NumberGroup::make("일련번호", {"0", "000", "000", "0000"})),
      lisQuestion_(makeHelpButton()),
      calField_(ocrcheck::DateGroup::make("발급일자")),
      btnField_(ocrcheck::ButtonGroup::make()) {
    widen(nameField_.title);
    widen(RRNField_.title);
}

OcrForiegnViewController::~OcrForiegnViewController() = default;

void OcrForiegnViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    auto& screen = ocrcheck::screenView(*this);
    screen.addSubview(noticeTitle_);
    nameField_.addTo(screen);
    RRNField_.addTo(screen);
    // The text field goes inside the group's field because its left and right edges are later tied
    // to its superview; placed in the screen's view it would span the whole width.
    RRNField_.field->addSubview(RRNTextField_);
    lisField_.addTo(screen);
    lisField_.field->addSubview(lisQuestion_);
    calField_.addTo(screen);
    btnField_.addTo(screen);
}

void OcrForiegnViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // The notice hangs from the title label and the groups follow from the notice, so without the
    // title there is nothing to start the chain from and the form gets no constraints here.
    if (!_backgroundScrollView || !_titleLabel) return;
    auto& screen = ocrcheck::screenView(*this);
    noticeTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(_titleLabel->bottom()).offset(6);
        make.height.equalTo(24);
        make.left.equalTo(screen.left()).offset(14);
        make.right.equalTo(screen.right()).offset(-14);
    });
    nameField_.constrain(screen, noticeTitle_->bottom(), 18);
    RRNField_.constrain(screen, nameField_.field->bottom(), 36, 62);
    RRNTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(RRNField_.title->bottom()).offset(10);
        make.left.right.equalToSuperview();
    });
    lisField_.constrain(screen, RRNField_.field->bottom(), 36, 32, false);
    lisQuestion_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        // Measured from the caption's right edge, so the button stays 16 points after the caption
        // when its text or font changes.
        make.left.equalTo(lisField_.title->right()).offset(16);
        make.height.equalTo(20);
        // The 20 x 20 it is built with: a button without title or image has
        // no width of its own, and a zero-wide button takes no tap.
        make.width.equalTo(20);
    });
    ocrcheck::constrainRow(lisField_.row(), *lisField_.field, *lisField_.title, 44);
    calField_.constrain(screen, lisField_.field->bottom(), 76, 22, ocrcheck::DateGroup::Order::monthDayYear, 44);
    btnField_.constrain(screen, ocrcheck::bottomStrip(_bottomView), *RRNField_.field);
}

void OcrForiegnViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    // The handler holds only a weak pointer: a strong one, kept in the controller's own dispose
    // bag, would keep the controller alive for good. Taking it needs a controller already owned by
    // a shared_ptr, so this cannot run from the constructor.
    std::weak_ptr<OcrForiegnViewController> weak =
        std::static_pointer_cast<OcrForiegnViewController>(ui::ViewController::shared_from_this());
    disposeBag().insert(ui::ButtonReactive(lisQuestion_).tap().subscribe([weak](const std::monostate&) {
        if (auto self = weak.lock()) self->requireViewModel().steps().accept(OCRStep::OcrAnouncePopup());
    }));
}

}  // namespace qev
