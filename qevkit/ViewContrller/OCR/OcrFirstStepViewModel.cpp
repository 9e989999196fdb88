/*
 * Passes the choice screen's fixed two-line title to the base view model.
 */
#include "ViewContrller/OCR/OcrFirstStepViewModel.h"

namespace qev {

OcrFirstStepViewModel::OcrFirstStepViewModel() : OcrScreenViewModel("신분증을\n선택해 주세요") {}

OcrFirstStepViewModel::~OcrFirstStepViewModel() = default;

}  // namespace qev
