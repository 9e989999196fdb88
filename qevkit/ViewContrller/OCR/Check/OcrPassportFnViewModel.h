#pragma once

#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

namespace qev {

// The foreign passport entry screen's view model: progress 1/6, Next.
class OcrPassportFnViewModel final : public OcrCheckNextViewModel {
public:
    OcrPassportFnViewModel() : OcrCheckNextViewModel("해외 여권 정보를\n입력해 주세요", 1.0F / 6.0F) {}
};

}  // namespace qev
