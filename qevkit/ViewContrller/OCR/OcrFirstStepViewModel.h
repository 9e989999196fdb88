#pragma once

#include "ViewContrller/OCR/OcrScreenViewModel.h"

namespace qev {

// The document-choice screen's view model: title "신분증을\n선택해 주세요",
// progress 0.5. The screen's cards emit their steps straight into `steps`.
class OcrFirstStepViewModel final : public OcrScreenViewModel {
public:
    OcrFirstStepViewModel();
    ~OcrFirstStepViewModel() override;
};

}  // namespace qev
