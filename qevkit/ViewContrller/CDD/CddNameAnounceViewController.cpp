/*
 * Lays out a static guide of labels around one picture. The constructor creates the views with
 * their fixed texts, addSubviews() places them in the sheet, and makeConstraints() then hangs each
 * from the one above, with the last two labels sharing a row. The overrides call the base sheet
 * first, so its own setup is in place before theirs.
 */
#include "ViewContrller/CDD/CddNameAnounceViewController.h"

#include <memory>
#include <utility>

#include "Define/NamedImageLookup.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ViewContrller/CDD/CddSheetWiring.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

// An empty colour or alignment keeps the label's default. Zero lines means no limit, which a text
// with a line break needs: with the default of 1, its second line would not show.
std::shared_ptr<ui::Label> guideLabel(const std::string& text, std::optional<gfx::Color> color,
                                      std::optional<gfx::TextAlignment> alignment, int lines = 1) {
    auto label = ui::Label::make();
    label->setFont(UIFont::R2_15());
    if (color) label->setTextColor(*color);
    if (alignment) label->setTextAlignment(*alignment);
    label->setNumberOfLines(lines);
    if (lines == 0) label->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    label->setText(text);
    return label;
}

}  // namespace

CddNameAnounceViewController::CddNameAnounceViewController()
    : anounceMain_(guideLabel("여권상에 표기된\n순서대로 적어주세요", UIColor::themed::green1(),
                              gfx::TextAlignment::center, 0)),
      anounceEtc_(guideLabel("성/Surname    이름/Given name", std::nullopt, gfx::TextAlignment::center)),
      anouncePic_(std::make_shared<ui::ImageView>()),
      anouncelast1_(guideLabel("Surname = Kim / Given name = QE일 시", std::nullopt, gfx::TextAlignment::center)),
      anouncelast2_(guideLabel("Kim QE", UIColor::themed::green1(), gfx::TextAlignment::center)),
      anouncelast3_(guideLabel("로 입력", std::nullopt, std::nullopt)) {
    anouncePic_->setBackgroundColor(gfx::Color::systemGreen());
    if (auto image = UIImage::named("anounce_img")) anouncePic_->setImage(*image);
}

CddNameAnounceViewController::~CddNameAnounceViewController() = default;

void CddNameAnounceViewController::addSubviews() {
    // The views must be in the sheet before makeConstraints() runs, since the constraints refer to
    // the superview and to siblings.
    BottomSheetWithDragBarViewController::addSubviews();
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             anounceMain_, anounceEtc_, anouncePic_, anouncelast1_, anouncelast2_, anouncelast3_}) {
        view()->addSubview(v);
    }
}

void CddNameAnounceViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    anounceMain_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(80);
        make.left.right.equalToSuperview().inset(24);
    });
    anounceEtc_->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalTo(anounceMain_->bottom()).offset(10);
        make.left.right.equalToSuperview().inset(24);
    });
    // The picture is centred like everything else on the sheet.
    anouncePic_->makeConstraints([this](ui::ConstraintMaker& make) {
        // The fixed size keeps the rows below in place whatever the image's own size, or with no
        // image: with its top at y, the next label starts at y + 210 + 10.
        make.top.equalTo(anounceEtc_->bottom()).offset(20);
        make.width.equalTo(280);
        make.height.equalTo(210);
        make.centerX.equalToSuperview();
    });
    anouncelast1_->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalTo(anouncePic_->bottom()).offset(10);
        make.left.right.equalToSuperview().inset(24);
    });
    anouncelast2_->makeConstraints([this](ui::ConstraintMaker& make) {
        // The inset applies to both sides, so the label gets the sheet's width less 328: 62 points
        // on a 390-point sheet. A longer example name needs a smaller inset.
        make.top.equalTo(anouncelast1_->bottom()).offset(10);
        make.left.right.equalToSuperview().inset(164);
    });
    anouncelast3_->makeConstraints([this](ui::ConstraintMaker& make) {
        // Shares its top with anouncelast2_, so the two read as one phrase. With no right edge
        // set, its width comes from its text.
        make.top.equalTo(anouncelast1_->bottom()).offset(10);
        make.left.equalTo(anouncelast2_->right()).offset(1);
    });
}

void CddNameAnounceViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    // Ends the view model's theme binding once the sheet is taken away, even if something still
    // holds the view model.
    endWiringWhenRemoved(*this, viewModel());
}

FlowScreen CddNameAnounceViewController::makeScreen(CDDServices services) {
    return flowScreen(instantiate(std::make_shared<CddNameAnounceViewModel>(), std::move(services)));
}

}  // namespace qev
