#pragma once

#include <string>

#include "ViewContrller/OCR/Check/OcrCheckGroups.h"
#include "ViewContrller/OCR/Check/OcrCheckScreen.h"
#include "ViewContrller/OCR/Check/OcrPassportKoViewModel.h"

namespace qev {

// The Korean passport entry: the name, the registration number with its
// mask, the passport number in two fields, the issue date and the expiry
// date (both read year, month, day), and the bottom Next button. Unlike the
// other check screens its groups lie in the scroll view, which reaches the
// bottom of the screen (6 points under the safe-area top), so the whole
// form scrolls; the logo strip and the Next button stay in front of it.
// Nothing on it takes input; Next feeds a relay nothing reads.
class OcrPassportKoViewController final : public OcrCheckScreen<OcrPassportKoViewController, OcrPassportKoViewModel>,
                                          public BottomNextButtonProtocol<OcrPassportKoViewController> {
public:
    OcrPassportKoViewController();
    ~OcrPassportKoViewController() override;

    void addSubviews() override;
    void makeConstraints() override;

    const ocrcheck::NameGroup& nameField() const { return nameField_; }
    const ocrcheck::MaskedRRNGroup& RRNField() const { return RRNField_; }
    // Transition identifier "RRNField" too.
    const ocrcheck::SplitGroup& PassField() const { return PassField_; }
    const ocrcheck::DateGroup& calField() const { return calField_; }
    const ocrcheck::DateGroup& endField() const { return endField_; }

    std::string className() const override { return "OcrPassportKoViewController"; }

private:
    ocrcheck::NameGroup nameField_;
    ocrcheck::MaskedRRNGroup RRNField_;
    ocrcheck::SplitGroup PassField_;
    ocrcheck::DateGroup calField_;
    ocrcheck::DateGroup endField_;
};

}  // namespace qev
