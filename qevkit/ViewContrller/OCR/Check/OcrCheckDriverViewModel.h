#pragma once

#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

namespace qev {

// The driver licence check screen's view model: progress 0.5.
class OcrCheckDriverViewModel final : public OcrCheckViewModel {
public:
    OcrCheckDriverViewModel() : OcrCheckViewModel("운전면허증 정보룰\n확인해 주세요", 0.5F) {}
};

}  // namespace qev
