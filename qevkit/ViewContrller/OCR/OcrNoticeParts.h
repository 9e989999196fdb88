#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace qev {

class OcrNoticeViewModel;

// An opaque colour from a "#RRGGBB" text, the same in light and dark.
gfx::Color ocrHexColor(std::string_view hex);

// One shooting tip: a transparent row holding its icon and its text.
struct OcrTipRow {
    std::shared_ptr<ui::View> noticeBox;
    std::shared_ptr<ui::ImageView> noticeCheck;
    std::shared_ptr<ui::Label> noticeDoc;
};

// The photo-tip panel of the two notice screens: a light-green panel, the
// sample picture "take_front" and the tip rows, all siblings in the
// screen view, the tips fixed Korean texts. Pictures come by plain name.
struct OcrNoticePanel {
    std::shared_ptr<ui::View> notice1Pic;
    std::shared_ptr<ui::ImageView> notice2Pic;
    std::vector<OcrTipRow> rows;

    // The three tips of every capture; the retake adds a fourth.
    static OcrNoticePanel make(bool withCameraPermissionTip);

    // Into the screen view: panel, picture, rows (each with icon then text).
    void addTo(const std::shared_ptr<ui::View>& view) const;
    // Below `titleLabel`: panel +28 (394 high, inset 24), picture +10 (216
    // high, inset 44), rows 16 apart (16 high, icon 20 x 16 at +70, text 12
    // to its right; the fourth text 20 high).
    void constrain(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& titleLabel) const;
};

// Opens the camera from `screen` for the view model's document: the
// passport guide for a key with "pass", else the card guide; the scaled
// copy 300 points on its longer side. The shot stays in the view model;
// the console hears only the two pictures' pixel sizes.
void openOcrCamera(const std::shared_ptr<ui::ViewController>& screen,
                   const std::shared_ptr<OcrNoticeViewModel>& viewModel);

}  // namespace qev
