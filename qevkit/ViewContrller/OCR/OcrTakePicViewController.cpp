/*
 * Builds the first-capture notice from the shared frame, without the camera-permission tip.
 */
#include "ViewContrller/OCR/OcrTakePicViewController.h"

namespace qev {

OcrTakePicViewController::OcrTakePicViewController() : OcrNoticeViewController(false) {}

OcrTakePicViewController::~OcrTakePicViewController() = default;

}  // namespace qev
