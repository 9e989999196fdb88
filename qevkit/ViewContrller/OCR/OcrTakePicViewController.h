#pragma once

#include "ViewContrller/OCR/OcrNoticeViewController.h"

namespace qev {

// The notice before the first photo of a document: the sample picture and
// three tips; Next ("Next") opens the camera.
class OcrTakePicViewController final : public OcrNoticeViewController<OcrTakePicViewController, OcrTakePicViewModel> {
public:
    OcrTakePicViewController();
    ~OcrTakePicViewController() override;

    std::string className() const override { return "OcrTakePicViewController"; }
};

}  // namespace qev
