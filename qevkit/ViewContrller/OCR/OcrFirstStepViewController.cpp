/*
 * Shows the document cards in a scrolling page and turns a tap on a card into a capture step.
 * Everything is driven by the cards_ array: its order is the order on screen, and the same loop
 * pattern inserts, lays out and binds each entry. The type key given to makeCard ends up both in
 * the card's accessibility identifier and in the step it emits. The views are added before the
 * constraints are made, as these tie cards, pictures and labels to one another.
 */
#include "ViewContrller/OCR/OcrFirstStepViewController.h"

#include <optional>

#include "Define/DynamicThemeColor.h"
#include "Define/NamedImageLookup.h"
#include "Define/UIFont.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "ViewContrller/OCR/OcrNoticeParts.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

namespace qev {

namespace {

// The colour is parsed once, on first use, and the reference stays valid because the object is
// static. Cards and their labels share it, so the labels blend into the card.
const gfx::Color& cardColor() {
    static const gfx::Color color = ocrHexColor("#E9F3EB");
    return color;
}

std::shared_ptr<ui::Label> cardLabel(const gfx::Font& font, const std::string& text, gfx::Rect frame) {
    auto label = ui::Label::make(frame);
    label->setFont(font);
    label->setTextColor(ocrHexColor("#130D2A"));
    label->setBackgroundColor(cardColor());
    label->setTextAlignment(gfx::TextAlignment::center);
    label->setText(text);
    return label;
}

// Builds the views of one card but does not nest them; addSubviews does that later. The frames are
// starting sizes, and the constraints set the final ones. Without a subText the label pointer
// stays null, which the insertion and the layout both test.
OcrDocumentCard makeCard(const std::string& image, const std::string& title, std::optional<std::string> subText,
                         std::string type, bool takeAgain = false) {
    OcrDocumentCard card;
    card.select = std::make_shared<ui::View>(gfx::Rect{0, 0, 316, 100});
    card.select->setBackgroundColor(cardColor());
    // Reads type before it is moved into the card below; after the move the identifier could lose
    // its key.
    card.select->setAccessibilityIdentifier("qev.ocr." + type);
    card.picture = ui::ImageView::make(UIImage::named(image));
    card.picture->setFrame({0, 0, 115, 87});
    card.picture->setBackgroundColor(ocrHexColor("#3DB657"));
    card.title = cardLabel(UIFont::B3_17(), title, {0, 0, 114, 24});
    if (subText) card.subText = cardLabel(UIFont::R3_12(), *subText, {0, 0, 114, 18});
    card.type = std::move(type);
    card.takeAgain = takeAgain;
    return card;
}

}  // namespace

OcrFirstStepViewController::OcrFirstStepViewController()
    : noticeTitle_(ui::Label::make()),
      cards_{makeCard("jumin_img", "주민등록증", std::nullopt, "jumin"),
             makeCard("driver_img", "운전면허증", "국내 운전면허증만 가능해요", "driver"),
             makeCard("foriegn_img", "외국인등록증", "영주증, 외국국적동포\n국내거소신고증", "foriegn"),
             makeCard("passport_k_img", "대한민국 여권", std::nullopt, "pass_k"),
             makeCard("passport_f_img", "해외 여권", std::nullopt, "pass_f", true)},
      BottomNoticeDoc_(ui::Label::make({0, 0, 300, 98})) {
    noticeTitle_->setFont(UIFont::R3_12());
    noticeTitle_->setTextColor(UIColor::themed::green1());
    noticeTitle_->setText("안전한 해외 결제를 위한 절차입니다.");
    // Index 2 is the "foriegn" card, whose sub-text holds a line break and so needs more than one
    // line. The index must follow that card if the array is reordered: on a card without a
    // sub-text this would dereference null.
    cards_[2].subText->setNumberOfLines(0);
    cards_[2].subText->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    BottomNoticeDoc_->setFont(UIFont::R2_15());
    BottomNoticeDoc_->setTextColor(UIColor::themed::subThree());
    BottomNoticeDoc_->setNumberOfLines(0);
    BottomNoticeDoc_->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    BottomNoticeDoc_->setText(
        "\u2019갑\u2019은 이용자의 정보수집 시 서비스의 제공에 필요한 최소한의 정보를 수집합니다. 제공된 "
        "개인정보는 당해 이용자의 동의없이 제3자에게 제공할 수 없습니다.");
}

OcrFirstStepViewController::~OcrFirstStepViewController() = default;

void OcrFirstStepViewController::addSubviews() {
    // The base call comes first, since the scroll view has to be added after the other parts to
    // lie in front of them.
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto& scroll = _backgroundScrollView;
    if (!scroll) return;
    // In front of what the parts put into the screen view.
    view()->addSubview(scroll);
    scroll->addSubview(noticeTitle_);
    for (const auto& card : cards_) scroll->addSubview(card.select);
    scroll->addSubview(BottomNoticeDoc_);
    for (const auto& card : cards_) {
        card.select->addSubview(card.picture);
        card.select->addSubview(card.title);
        if (card.subText) card.select->addSubview(card.subText);
    }
}

void OcrFirstStepViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto& scroll = _backgroundScrollView;
    if (!scroll) return;
    const auto screen = view();
    // Remade rather than added to, so constraints set on the scroll view earlier do not compete
    // with these.
    scroll->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(screen->safeAreaLayoutGuide()->top()).offset(6);
        make.left.right.bottom.equalTo(screen);
    });
    noticeTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The title label must exist by now: unlike the scroll view, it is unwrapped without a
        // check.
        make.top.equalTo(unwrap(_titleLabel).bottom()).offset(18);
        make.height.equalTo(24);
        // The sides are tied to the screen, not to the scroll view's content, so the width follows
        // the screen and the page has no reason to scroll sideways.
        make.left.right.equalTo(screen).inset(14);
    });
    // Holds the view the next card hangs from: the notice at first, then the card just laid out.
    // With a height of 100 and a gap of 10, card tops lie 110 apart: the first is 10 below the
    // notice, the fifth 10 + 4 * 110 = 450, and the privacy text starts at 560.
    std::shared_ptr<ui::View> above = noticeTitle_;
    for (const auto& card : cards_) {
        card.select->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top.equalTo(above->bottom()).offset(10);
            make.height.equalTo(100);
            make.left.right.equalTo(screen).inset(14);
        });
        // The picture is 87 high in a card of 100, so centring leaves 6.5 above and below. It ends
        // at 20 + 115 = 135, which puts the texts 185 from the card's left edge.
        card.picture->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalTo(card.select->left()).offset(20);
            make.width.equalTo(115);
            make.height.equalTo(87);
            make.centerY.equalTo(card.select);
        });
        // A lone title is centred on the card. With a sub-text the pair is stacked from the top
        // instead, and neither label gets a fixed height, so a sub-text of two lines can grow
        // downwards.
        if (!card.subText) {
            card.title->makeConstraints([&](ui::ConstraintMaker& make) {
                make.left.equalTo(card.picture->right()).offset(50);
                make.width.equalTo(115);
                make.height.equalTo(30);
                make.centerY.equalTo(card.select);
            });
        } else {
            card.title->makeConstraints([&](ui::ConstraintMaker& make) {
                make.top.equalTo(card.select->top()).offset(26);
                make.left.equalTo(card.picture->right()).offset(50);
                make.width.equalTo(135);
            });
            card.subText->makeConstraints([&](ui::ConstraintMaker& make) {
                make.left.equalTo(card.picture->right()).offset(50);
                make.top.equalTo(card.title->bottom()).offset(8);
                make.width.equalTo(150);
            });
        }
        above = card.select;
    }
    BottomNoticeDoc_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(cards_.back().select->bottom()).offset(10);
        make.height.equalTo(100);
        make.left.right.equalTo(screen).inset(14);
    });
}

void OcrFirstStepViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
}

void OcrFirstStepViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    std::weak_ptr<OcrFirstStepViewController> weak =
        std::static_pointer_cast<OcrFirstStepViewController>(shared_from_this());
    for (const auto& card : cards_) {
        // Chosen once per card when binding, not at the tap: "driver" gives
        // OcrTakeFirstRequired("driver"), "pass_f" gives OcrTakeAgainRequired("pass_f").
        auto step =
            card.takeAgain ? OCRStep::OcrTakeAgainRequired(card.type) : OCRStep::OcrTakeFirstRequired(card.type);
        // The step is captured by value because the local ends with each pass of the loop. The
        // controller is captured weakly, so its own subscriptions do not keep it alive, and a tap
        // after its end does nothing.
        disposeBag().insert(
            ui::tapGesture(card.select).subscribe([weak, step](const std::shared_ptr<ui::TapGestureRecognizer>&) {
                if (auto self = weak.lock()) self->requireViewModel().steps().accept(step);
            }));
    }
}

}  // namespace qev
