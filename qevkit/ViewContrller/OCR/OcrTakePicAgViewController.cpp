/*
 * Adds the retake caption to the shared notice screen, whose panel is built here with the
 * camera-permission tip. Both overrides run the base first, since the caption is attached and
 * placed after the panel it hangs from.
 */
#include "ViewContrller/OCR/OcrTakePicAgViewController.h"

#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"

namespace qev {

OcrTakePicAgViewController::OcrTakePicAgViewController()
    : OcrNoticeViewController(true), take_again_doc_(ui::Label::make()) {
    take_again_doc_->setText("다시 촬영하기");
    take_again_doc_->setFont(UIFont::B3_17());
    take_again_doc_->setTextColor(ocrHexColor("#2F9945"));
    take_again_doc_->setTextAlignment(gfx::TextAlignment::center);
}

OcrTakePicAgViewController::~OcrTakePicAgViewController() = default;

void OcrTakePicAgViewController::addSubviews() {
    OcrNoticeViewController::addSubviews();
    view()->addSubview(take_again_doc_);
}

void OcrTakePicAgViewController::makeConstraints() {
    OcrNoticeViewController::makeConstraints();
    const auto screen = view();
    take_again_doc_->remakeConstraints([&](ui::ConstraintMaker& make) {
        // The panel starts 28 below the title and is 394 high, so the caption starts 432 below the
        // title.
        make.top.equalTo(panel().notice1Pic->bottom()).offset(10);
        make.height.equalTo(20);
        make.left.right.equalTo(screen).inset(44);
    });
}

}  // namespace qev
