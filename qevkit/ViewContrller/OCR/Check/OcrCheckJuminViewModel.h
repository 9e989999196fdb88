#pragma once

#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

namespace qev {

// The resident registration card check screen's view model: progress 0.5.
class OcrCheckJuminViewModel final : public OcrCheckViewModel {
public:
    OcrCheckJuminViewModel() : OcrCheckViewModel("주민등록증 정보룰\n확인해 주세요", 0.5F) {}
};

}  // namespace qev
