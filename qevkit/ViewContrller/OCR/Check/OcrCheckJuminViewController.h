#pragma once

#include <string>

#include "ViewContrller/OCR/Check/OcrCheckGroups.h"
#include "ViewContrller/OCR/Check/OcrCheckJuminViewModel.h"
#include "ViewContrller/OCR/Check/OcrCheckScreen.h"

namespace qev {

// The resident registration card check: under the title, the name, the
// registration number (six digits, the seventh and the mask) and the issue
// date (year, month, day), then retake and accept over the logo strip.
// The groups lie in the screen's view, not in the scroll view. Nothing on
// it takes input; retake and accept do nothing.
class OcrCheckJuminViewController final : public OcrCheckScreen<OcrCheckJuminViewController, OcrCheckJuminViewModel> {
public:
    OcrCheckJuminViewController();
    ~OcrCheckJuminViewController() override;

    void addSubviews() override;
    void makeConstraints() override;

    const ocrcheck::NameGroup& nameField() const { return nameField_; }
    const ocrcheck::MaskedRRNGroup& RRNField() const { return RRNField_; }
    const ocrcheck::DateGroup& calField() const { return calField_; }
    const ocrcheck::ButtonGroup& btnField() const { return btnField_; }

    std::string className() const override { return "OcrCheckJuminViewController"; }

private:
    ocrcheck::NameGroup nameField_;
    ocrcheck::MaskedRRNGroup RRNField_;
    ocrcheck::DateGroup calField_;
    ocrcheck::ButtonGroup btnField_;
};

}  // namespace qev
