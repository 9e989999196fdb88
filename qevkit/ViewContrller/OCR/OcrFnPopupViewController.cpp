/*
 * Fills a bottom sheet with a picture, an explanation and an accept button. The constructor sets
 * texts, colours and starting frames, addSubviews inserts the views, and makeConstraints then
 * replaces those frames with a layout from two ends: picture and text run down from the top, while
 * the button is held at the bottom. Each override calls the sheet's base version first.
 */
#include "ViewContrller/OCR/OcrFnPopupViewController.h"

#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/K.h"
#include "Define/NamedImageLookup.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ViewContrller/OCR/OcrNoticeParts.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"

namespace qev {

OcrForiegnPopupViewController::OcrForiegnPopupViewController()
    : anouncePic_(ui::ImageView::make(UIImage::named("anounce_foriegn"))),
      anounceMain_(ui::Label::make()),
      acceptBtn_(RoundButton::make()) {
    anounceMain_->setText("외국인등록증, 영주증, 거소확인증\n뒷면의 일련번호를 적어주세요");
    anounceMain_->setFont(UIFont::B3_17());
    anounceMain_->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    anounceMain_->setTextAlignment(gfx::TextAlignment::center);
    anounceMain_->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    anounceMain_->setNumberOfLines(0);
    // The grey shows wherever the image does not cover its 316 by 210 area.
    anouncePic_->setBackgroundColor(gfx::Color::systemGray());
    anouncePic_->setFrame({0, 0, 316, 210});
    acceptBtn_->setTitle("확인", ui::ControlState::normal);
    acceptBtn_->titleLabel()->setFont(UIFont::B3_17());
    acceptBtn_->setTitleColor(ocrHexColor("#FFFFFF"), ui::ControlState::normal);
    acceptBtn_->setBackgroundColor(UIColor::themed::filledGreen());
    acceptBtn_->setFrame({0, 0, 312, 52});
    acceptBtn_->setAccessibilityIdentifier("qev.ocr.accept");
    // It sits on the sheet's bottom edge: measuring it would make the sheet
    // taller than its content and grow at every appearance.
    acceptBtn_->setTransitionIdentifier(std::string(K::HeroID::nextButton));
}

OcrForiegnPopupViewController::~OcrForiegnPopupViewController() = default;

void OcrForiegnPopupViewController::addSubviews() {
    BottomSheetWithDragBarViewController::addSubviews();
    view()->addSubview(anounceMain_);
    view()->addSubview(anouncePic_);
    view()->addSubview(acceptBtn_);
}

void OcrForiegnPopupViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    // The offset of 80 keeps the area above the picture free. The picture then ends at 80 + 210 =
    // 290, and the text starts at 310.
    anouncePic_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(80);
        make.height.equalTo(210);
        make.width.equalTo(316);
        make.centerX.equalToSuperview();
    });
    // Only the top and sides are fixed; the label may use as many lines as it needs, so its height
    // follows the text.
    anounceMain_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(anouncePic_->bottom()).offset(20);
        make.left.right.equalToSuperview().inset(14);
    });
    // Above the home indicator: its caption was drawn across it.
    const double bottomInset = firstWindowBottomInset().value_or(0);
    // The offset is negative because it has to move the button up: an inset of 34 puts its bottom
    // edge 34 above the sheet's, and with no inset available it rests on the edge. The value is
    // read once here, so a later change of inset is not followed.
    acceptBtn_->makeConstraints([bottomInset](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().offset(-bottomInset);
        make.height.equalTo(60);
        make.left.right.equalToSuperview().inset(14);
    });
}

void OcrForiegnPopupViewController::bindData() {
    BottomSheetWithDragBarViewController::bindData();
}

void OcrForiegnPopupViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    disposeBag().insert(acceptBtn_->rx().tap().subscribe([](const std::monostate&) {}));
}

}  // namespace qev
