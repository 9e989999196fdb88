#pragma once

#include <array>
#include <memory>
#include <string>

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"
#include "ViewContrller/OCR/OcrFirstStepViewModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// One document card of the choice screen: a light-green card with the
// document's picture, its name and, for two of them, a sub-text.
struct OcrDocumentCard {
    std::shared_ptr<ui::View> select;
    std::shared_ptr<ui::ImageView> picture;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> subText;  // null when the card has none
    std::string type;
    bool takeAgain = false;  // the foreign passport goes to the retake notice
};

// The first screen of document capture: five document cards in a
// scrolling page, between a green note and the privacy text (fixed Korean
// texts and hex colours). A tap on a card emits its capture step with its
// type key: OCRStep::OcrTakeFirstRequired, or OcrTakeAgainRequired for the
// foreign passport. No Next button.
//
// Identifiers: qev.ocr.jumin, qev.ocr.driver, qev.ocr.foriegn, qev.ocr.pass_k,
// qev.ocr.pass_f (the cards).
class OcrFirstStepViewController final : public AutomaticallyKeyboardDissmissViewController,
                                         public ViewModelBased<OcrFirstStepViewController, OcrFirstStepViewModel>,
                                         public ViewControllerBased,
                                         public ThemeBackgroundProtocol<OcrFirstStepViewController>,
                                         public NavigationButtonsProtocol<OcrFirstStepViewController>,
                                         public BackgroundScrollViewProtocol,
                                         public TopProgressProtocol<OcrFirstStepViewController>,
                                         public LeftTitleProtocol<OcrFirstStepViewController>,
                                         public CustomerServiceCenterButtonProtocol<OcrFirstStepViewController>,
                                         public BottomLogoProtocol {
public:
    OcrFirstStepViewController();
    ~OcrFirstStepViewController() override;

    void addSubviews() override;
    void makeConstraints() override;
    void bindData() override;
    void bindAction() override;

    const std::shared_ptr<ui::Label>& noticeTitle() const { return noticeTitle_; }
    const std::array<OcrDocumentCard, 5>& cards() const { return cards_; }
    const std::shared_ptr<ui::Label>& bottomNoticeDoc() const { return BottomNoticeDoc_; }

    std::string className() const override { return "OcrFirstStepViewController"; }

private:
    std::shared_ptr<ui::Label> noticeTitle_;
    std::array<OcrDocumentCard, 5> cards_;
    std::shared_ptr<ui::Label> BottomNoticeDoc_;
};

}  // namespace qev
