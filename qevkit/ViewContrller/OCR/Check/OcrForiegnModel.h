#pragma once

#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

namespace qev {

// The alien registration card check screen's view model: progress 0.5. The
// screen's help button emits OCRStep::OcrAnouncePopup into its steps.
class OcrForiegnModel final : public OcrCheckViewModel {
public:
    OcrForiegnModel() : OcrCheckViewModel("외국인등록증 \n정보룰 확인해 주세요", 0.5F) {}
};

}  // namespace qev
