#pragma once

#include <memory>
#include <string>

#include "ViewContrller/OCR/Check/OcrCheckGroups.h"
#include "ViewContrller/OCR/Check/OcrCheckScreen.h"
#include "ViewContrller/OCR/Check/OcrForiegnModel.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace qev {

// The alien registration card check: a green notice naming the cards it
// covers, the name, the registration number in one field, the card's
// serial number ("0-000-000-0000") with a help button, and the issue date
// read month, day, year; then retake and accept over the logo strip. The
// groups lie in the screen's view, not in the scroll view.
//
// The help button (accessibility identifier "qev.ocrForiegn.lisQuestion")
// emits OCRStep::OcrAnouncePopup on every tap, and the capture flow shows
// the serial-number sheet. Nothing else on it takes input; retake and
// accept do nothing.
class OcrForiegnViewController final : public OcrCheckScreen<OcrForiegnViewController, OcrForiegnModel> {
public:
    OcrForiegnViewController();
    ~OcrForiegnViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& noticeTitle() const { return noticeTitle_; }
    const ocrcheck::NameGroup& nameField() const { return nameField_; }
    // One clear field, "837563761".
    const ocrcheck::CaptionedGroup& RRNField() const { return RRNField_; }
    const std::shared_ptr<LineInputTextField>& RRNTextField() const { return RRNTextField_; }
    const ocrcheck::NumberGroup& lisField() const { return lisField_; }
    const std::shared_ptr<ui::Button>& lisQuestion() const { return lisQuestion_; }
    const ocrcheck::DateGroup& calField() const { return calField_; }
    const ocrcheck::ButtonGroup& btnField() const { return btnField_; }

    std::string className() const override { return "OcrForiegnViewController"; }

private:
    std::shared_ptr<ui::Label> noticeTitle_;
    ocrcheck::NameGroup nameField_;
    ocrcheck::CaptionedGroup RRNField_;
    std::shared_ptr<LineInputTextField> RRNTextField_;
    ocrcheck::NumberGroup lisField_;
    std::shared_ptr<ui::Button> lisQuestion_;
    ocrcheck::DateGroup calField_;
    ocrcheck::ButtonGroup btnField_;
};

}  // namespace qev
