/*
 * Fixes the shared title and the Next title of each notice view model, and turns the document type
 * key into a camera type.
 */
#include "ViewContrller/OCR/OcrNoticeViewModel.h"

namespace qev {

OcrNoticeViewModel::OcrNoticeViewModel(std::string type, std::string nextButtonTitleKey)
    : OcrScreenViewModel("신분증을\n촬영해 주세요"),
      WithNextButton(std::move(nextButtonTitleKey)),
      type_(std::move(type)) {}

OcrNoticeViewModel::~OcrNoticeViewModel() = default;

int OcrNoticeViewModel::cameraType() const {
    // "passport" gives 1, while "Passport" and an empty key give 0.
    return type_.find("pass") != std::string::npos ? 1 : 0;
}

OcrTakePicViewModel::OcrTakePicViewModel(std::string type) : OcrNoticeViewModel(std::move(type), "Next") {}
OcrTakePicViewModel::~OcrTakePicViewModel() = default;

OcrTakePicAgViewModel::OcrTakePicAgViewModel(std::string type) : OcrNoticeViewModel(std::move(type), "Confirm") {}
OcrTakePicAgViewModel::~OcrTakePicAgViewModel() = default;

}  // namespace qev
