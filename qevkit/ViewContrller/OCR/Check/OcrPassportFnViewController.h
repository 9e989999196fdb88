#pragma once

#include <memory>
#include <string>

#include "Component/Views/TextField/TitleLineTextField.h"
#include "ViewContrller/OCR/Check/OcrCheckGroups.h"
#include "ViewContrller/OCR/Check/OcrCheckScreen.h"
#include "ViewContrller/OCR/Check/OcrPassportFnViewModel.h"

namespace qev {

// The foreign passport entry: the nationality (a selection row titled
// "국적", which opens nothing), the passport number in two fields and the
// issue date read month, day, year, with the bottom Next button. It has no
// scroll view: everything sits in the screen's view. Nothing on it takes
// input; Next feeds a relay nothing reads.
class OcrPassportFnViewController final
    : public OcrCheckPlainScreen<OcrPassportFnViewController, OcrPassportFnViewModel>,
      public BottomNextButtonProtocol<OcrPassportFnViewController> {
public:
    OcrPassportFnViewController();
    ~OcrPassportFnViewController() override;

    void addSubviews() override;
    void makeConstraints() override;

    const std::shared_ptr<TitleLineTextField>& selectNationField() const { return selectNationField_; }
    // Transition identifier "RRNField".
    const ocrcheck::SplitGroup& PassField() const { return PassField_; }
    const ocrcheck::DateGroup& calField() const { return calField_; }

    std::string className() const override { return "OcrPassportFnViewController"; }

private:
    std::shared_ptr<TitleLineTextField> selectNationField_;
    ocrcheck::SplitGroup PassField_;
    ocrcheck::DateGroup calField_;
};

}  // namespace qev
