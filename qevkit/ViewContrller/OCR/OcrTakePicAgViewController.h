#pragma once

#include <memory>

#include "ViewContrller/OCR/OcrNoticeViewController.h"
#include "ui/Label.h"

namespace qev {

// The notice before a retake: the first notice's panel with a fourth tip
// (allow the camera) and the caption "다시 촬영하기" under the panel; Next
// ("Confirm") opens the camera.
class OcrTakePicAgViewController final
    : public OcrNoticeViewController<OcrTakePicAgViewController, OcrTakePicAgViewModel> {
public:
    OcrTakePicAgViewController();
    ~OcrTakePicAgViewController() override;

    void addSubviews() override;
    void makeConstraints() override;

    const std::shared_ptr<ui::Label>& takeAgainDoc() const { return take_again_doc_; }

    std::string className() const override { return "OcrTakePicAgViewController"; }

private:
    std::shared_ptr<ui::Label> take_again_doc_;
};

}  // namespace qev
