#pragma once

#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

namespace qev {

// The Korean passport entry screen's view model: progress 1/6, Next.
class OcrPassportKoViewModel final : public OcrCheckNextViewModel {
public:
    OcrPassportKoViewModel() : OcrCheckNextViewModel("한국 여권 정보를\n입력해 주세요", 1.0F / 6.0F) {}
};

}  // namespace qev
