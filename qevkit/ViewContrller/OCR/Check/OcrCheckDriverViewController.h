#pragma once

#include <string>

#include "ViewContrller/OCR/Check/OcrCheckDriverViewModel.h"
#include "ViewContrller/OCR/Check/OcrCheckGroups.h"
#include "ViewContrller/OCR/Check/OcrCheckScreen.h"

namespace qev {

// The driver licence check: the resident card check's groups with the
// licence number ("00-00-000000-00") between the registration number and
// the issue date. The groups lie in the screen's view, not in the scroll
// view. Nothing on it takes input; retake and accept do nothing.
class OcrCheckDriverViewController final
    : public OcrCheckScreen<OcrCheckDriverViewController, OcrCheckDriverViewModel> {
public:
    OcrCheckDriverViewController();
    ~OcrCheckDriverViewController() override;

    void addSubviews() override;
    void makeConstraints() override;

    const ocrcheck::NameGroup& nameField() const { return nameField_; }
    const ocrcheck::MaskedRRNGroup& RRNField() const { return RRNField_; }
    const ocrcheck::NumberGroup& lisField() const { return lisField_; }
    const ocrcheck::DateGroup& calField() const { return calField_; }
    const ocrcheck::ButtonGroup& btnField() const { return btnField_; }

    std::string className() const override { return "OcrCheckDriverViewController"; }

private:
    ocrcheck::NameGroup nameField_;
    ocrcheck::MaskedRRNGroup RRNField_;
    ocrcheck::NumberGroup lisField_;
    ocrcheck::DateGroup calField_;
    ocrcheck::ButtonGroup btnField_;
};

}  // namespace qev
