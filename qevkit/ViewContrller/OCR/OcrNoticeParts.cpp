/*
 * Builds and lays out the photo-tip panel and opens the camera for a notice screen. A panel goes
 * through three steps: make creates the views, addTo puts them into the screen view, and constrain
 * places them relative to the title and to one another, so addTo has to come before constrain.
 * openOcrCamera is separate from the panel: it takes the camera type from the view model and hands
 * the finished shot back to it through the captured relay.
 */
#include "ViewContrller/OCR/OcrNoticeParts.h"

#include "Define/DynamicThemeColor.h"
#include "Define/NamedImageLookup.h"
#include "Define/UIColor.h"
#include "ViewContrller/Camera/CameraViewController.h"
#include "ViewContrller/OCR/OcrNoticeViewModel.h"
#include "foundation/Logger.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

// The frames set here are only starting sizes; constrain later positions the icon and text. The
// box gets neither frame nor colour, and its children are attached in addTo.
OcrTipRow makeTipRow(const std::string& icon, const gfx::Color& iconBackground, const std::string& text,
                     const gfx::Color& textColor) {
    OcrTipRow row{std::make_shared<ui::View>(), ui::ImageView::make(UIImage::named(icon)), ui::Label::make()};
    row.noticeCheck->setFrame({0, 0, 20, 16});
    row.noticeCheck->setBackgroundColor(iconBackground);
    row.noticeDoc->setFrame({0, 0, 186, 16});
    row.noticeDoc->setTextColor(textColor);
    row.noticeDoc->setText(text);
    return row;
}

// The casts drop any fraction, so 300 by 189.6 reads "300 x 189".
std::string pixelSizeText(const gfx::Size& size) {
    return std::to_string(int(size.width)) + " x " + std::to_string(int(size.height));
}

}  // namespace

// A text that does not parse gives black instead of failing, so a mistyped colour shows up only on
// screen.
gfx::Color ocrHexColor(std::string_view hex) {
    return gfx::Color::fromHex(hex).value_or(gfx::Color::black());
}

OcrNoticePanel OcrNoticePanel::make(bool withCameraPermissionTip) {
    OcrNoticePanel panel{std::make_shared<ui::View>(), ui::ImageView::make(UIImage::named("take_front")), {}};
    panel.notice1Pic->setFrame({0, 0, 312, 394});
    panel.notice1Pic->setBackgroundColor(UIColor::primary::main_light::green2());
    panel.notice2Pic->setFrame({0, 0, 269, 216});
    panel.notice2Pic->setBackgroundColor(UIColor::primary::main_light::green1());
    for (const char* text : {"가로로 촬영하세요", "어두운 배경에서 촬영하세요", "빛 반사에 주의하세요"}) {
        panel.rows.push_back(makeTipRow("ocr_checker", UIColor::themed::filledGreen(), text, ocrHexColor("#005212")));
    }
    if (withCameraPermissionTip) {
        panel.rows.push_back(makeTipRow("ocr_checker_noti", UIColor::states::notice_active(),
                                        "카메라 설정을 허용해 주세요", UIColor::themed::warningOnPaleGreen()));
    }
    return panel;
}

// The panel goes in first and so lies behind the picture and the rows, which are its siblings and
// not its children.
void OcrNoticePanel::addTo(const std::shared_ptr<ui::View>& view) const {
    view->addSubview(notice1Pic);
    view->addSubview(notice2Pic);
    for (const auto& row : rows) view->addSubview(row.noticeBox);
    for (const auto& row : rows) {
        row.noticeBox->addSubview(row.noticeCheck);
        row.noticeBox->addSubview(row.noticeDoc);
    }
}

void OcrNoticePanel::constrain(const std::shared_ptr<ui::View>& view,
                               const std::shared_ptr<ui::View>& titleLabel) const {
    notice1Pic->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(titleLabel->bottom()).offset(28);
        make.height.equalTo(394);
        make.left.right.equalTo(view).inset(24);
    });
    notice2Pic->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(notice1Pic->top()).offset(10);
        make.height.equalTo(216);
        make.left.right.equalTo(view).inset(44);
    });
    // Each row hangs from the one before it, the first from the picture. Measured from the title's
    // bottom, the picture spans 38 to 254 and the rows start at 270, 302, 334 and 366; the fourth
    // ends at 382, inside the panel, which ends at 422.
    std::shared_ptr<ui::View> above = notice2Pic;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        row.noticeBox->remakeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(above->bottom()).offset(16);
            make.height.equalTo(16);
            make.left.right.equalTo(view);
        });
        row.noticeCheck->makeConstraints([&](ui::ConstraintMaker& make) {
            make.width.equalTo(20);
            make.height.equalTo(16);
            make.top.equalTo(row.noticeBox->top());
            make.left.equalTo(row.noticeBox->left()).offset(70);
        });
        // Index 3 is the camera-permission tip, present only when make was asked for it. Its text
        // is 4 taller than its 16-high box and reaches below it.
        const double textHeight = i == 3 ? 20 : 16;
        row.noticeDoc->makeConstraints([&](ui::ConstraintMaker& make) {
            make.height.equalTo(textHeight);
            make.top.equalTo(row.noticeBox->top());
            make.left.equalTo(row.noticeCheck->right()).offset(12);
            make.right.equalTo(row.noticeBox->right());
        });
        above = row.noticeBox;
    }
}

void openOcrCamera(const std::shared_ptr<ui::ViewController>& screen,
                   const std::shared_ptr<OcrNoticeViewModel>& viewModel) {
    // Held weakly so that an open camera does not keep the view model alive. A shot that arrives
    // after the view model is gone is still logged by size, then dropped.
    std::weak_ptr<OcrNoticeViewModel> weak = viewModel;
    CameraViewController::show(screen, viewModel->cameraType(), 300, [weak](CameraViewController& camera) {
        // The texts are an identity document: they stay in the view model
        // and never reach the log.
        foundation::Logger::shared().info("image: " + pixelSizeText(camera.imagePixelSize()));
        foundation::Logger::shared().info("resizeImage: " + pixelSizeText(camera.resizeImagePixelSize()));
        if (auto vm = weak.lock()) {
            // Both pictures and both sizes go in as one value, so a retake replaces the whole
            // previous shot and never mixes two.
            vm->captured().accept(CapturedDocument{camera.image(), camera.resizeImage(), camera.imagePixelSize(),
                                                   camera.resizeImagePixelSize()});
        }
    });
}

}  // namespace qev
