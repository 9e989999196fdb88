/*
 * Supplies the content of the two outcome screens: icon, texts, fonts and colours. Each
 * constructor passes a filled EddOutcomeViews to the shared base class, which adds and places the
 * views, so nothing here deals with position beyond the icon's side. The makeScreen functions pair
 * each screen with its own view model and the services.
 */
#include <memory>
#include <utility>

#include "Define/CustomerCenter.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "ViewContrller/EDD/IsNotAvalableToUseServiceViewController.h"
#include "ViewContrller/EDD/IsProcessingToUseServiceViewController.h"
#include "gfx/AttributedString.h"

namespace qev {

namespace {

// Starts every label as a single centred line; setCentredLines lifts that limit for the texts that
// hold a line break.
std::shared_ptr<ui::Label> outcomeLabel(const gfx::Font& font, const gfx::Color& color) {
    auto label = ui::Label::make();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::center);
    label->setNumberOfLines(1);
    return label;
}

// Wrapping lines, centred, at `lineHeight` times the font's line height;
// font and colour stay the label's.
void setCentredLines(ui::Label& label, const std::string& text, double lineHeight) {
    // Zero means no limit on lines; with the 1 set by outcomeLabel, the part after the line break
    // would not be shown.
    label.setNumberOfLines(0);
    label.setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    gfx::ParagraphStyle paragraph;
    // The paragraph style carries its own alignment, so centring is stated again here instead of
    // relying on the label's.
    paragraph.alignment = gfx::TextAlignment::center;
    paragraph.lineHeightMultiple = lineHeight;
    label.setAttributedText(gfx::AttributedString(text, gfx::TextAttributes{.paragraphStyle = paragraph}));
}

// The layout makes the icon view a square, so the mode decides what happens to a picture that is
// not one: scaleAspectFit keeps its proportions, scaleToFill stretches it to the sides.
std::shared_ptr<ui::ImageView> outcomeIcon(const std::string& name, ui::ContentMode mode) {
    auto icon = std::make_shared<ui::ImageView>();
    icon->setImage(UIImage::image(name));
    icon->setContentMode(mode);
    return icon;
}

EddOutcomeViews processingViews() {
    auto title = outcomeLabel(UIFont::B1_26(), UIColor::primary::main_dark::green1());
    setCentredLines(*title, "서비스 이용에 필요한 절차를\n진행 중이에요.", 1.16);
    auto description = outcomeLabel(UIFont::R2_15(), dynamicThemeColor<UIColor::sub::one>());
    description->setText("결과가 나오기까지 영업일 기준 1~2일 걸려요");
    // The values follow the field order of EddOutcomeViews; the null last one makes both the
    // adding and the constraining skip the note.
    return EddOutcomeViews{outcomeIcon("close_check", ui::ContentMode::scaleAspectFit), 123, title, description,
                           nullptr};
}

EddOutcomeViews notAvailableViews() {
    auto title = outcomeLabel(UIFont::B1_26(), UIColor::states::notice_active());
    title->setText("서비스를 이용할 수 없어요");
    auto description = outcomeLabel(UIFont::R2_15(), dynamicThemeColor<UIColor::sub::one>());
    description->setText("심사결과 이용신청이 반려되었습니다");
    auto note = outcomeLabel(UIFont::R3_12(), UIColor::themed::subTwo());
    // The line break puts the mail address on a line of its own, and the address is read once,
    // when the screen is built.
    setCentredLines(*note, "자세한 사항은 고객센터로 문의해주세요\n" + CustomerCenter::mailAddress(), 1.26);
    return EddOutcomeViews{outcomeIcon("triangle_alert", ui::ContentMode::scaleToFill), 118, title, description, note};
}

}  // namespace

// The views are complete before the base class is constructed, which works because the builder is
// a free function and needs nothing from the screen.
IsProcessingToUseServiceViewController::IsProcessingToUseServiceViewController()
    : EddOutcomeViewController(processingViews()) {}

IsNotAvalableToUseServiceViewController::IsNotAvalableToUseServiceViewController()
    : EddOutcomeViewController(notAvailableViews()) {}

FlowScreen IsNotAvalableToUseServiceViewController::makeScreen(EDDServices services) {
    return flowScreen(instantiate(std::make_shared<IsNotAvalableToUseServiceViewModel>(), std::move(services)));
}

FlowScreen IsProcessingToUseServiceViewController::makeScreen(EDDServices services) {
    return flowScreen(instantiate(std::make_shared<IsProcessingToUseServiceViewModel>(), std::move(services)));
}

}  // namespace qev
