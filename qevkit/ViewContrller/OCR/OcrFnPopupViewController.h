#pragma once

#include <memory>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Component/Views/Button/RoundButton.h"
#include "ViewContrller/OCR/OcrFnPopupViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// The sheet that shows where a residence card's serial number is printed:
// the close button, the centred title, the card's back ("anounce_foriegn",
// 316 wide, centred), a two-line text and "확인" (qev.ocr.accept), whose
// taps do nothing. All its texts stay Korean. The button rests on the
// sheet's bottom and is left out of the measured content, so the sheet
// has the same height at every appearance.
class OcrForiegnPopupViewController final : public BottomSheetWithDragBarViewController,
                                            public ViewModelBased<OcrForiegnPopupViewController, OcrFnPopupViewModel>,
                                            public ViewControllerBased,
                                            public NavigationCloseButtonProtocol<OcrForiegnPopupViewController>,
                                            public ThemeBackgroundProtocol<OcrForiegnPopupViewController>,
                                            public TopTitleProtocol<OcrForiegnPopupViewController> {
public:
    OcrForiegnPopupViewController();
    ~OcrForiegnPopupViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::ImageView>& anouncePic() const { return anouncePic_; }
    const std::shared_ptr<ui::Label>& anounceMain() const { return anounceMain_; }
    const std::shared_ptr<RoundButton>& acceptBtn() const { return acceptBtn_; }

    std::string className() const override { return "OcrForiegnPopupViewController"; }

private:
    std::shared_ptr<ui::ImageView> anouncePic_;
    std::shared_ptr<ui::Label> anounceMain_;
    std::shared_ptr<RoundButton> acceptBtn_;
};

}  // namespace qev
