/*
 * Builds form controls, gives each one a state worth seeing, lays them out together and shoots the
 * screen under a name. The cases share an order: controls are made and configured, `stack` puts
 * them on the screen, and `shoot` comes last. In the two text field cases the wrong and error
 * states, and the focus, are applied between those two calls, once the fields are in place. The
 * one assertion guards a step that the picture depends on: a field has to take the focus before
 * anything can be typed into it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "Component/Views/Button/LabelCheckButton.h"
#include "Component/Views/Button/RoundButton.h"
#include "Component/Views/SelectableView.h"
#include "Component/Views/SelectableViewRx.h"
#include "Component/Views/TextField/BorderTextField.h"
#include "Component/Views/TextField/LineInputTextField.h"
#include "Component/Views/TextField/LineTextField.h"
#include "Component/Views/TextField/TitleLineTextField.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/KCarrier.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "gfx/Image.h"
#include "render_support.h"
#include "ui/Keyboard.h"

// Renders every form control in its main states, light and dark, to PNG
// files under the test output folder, for a person to look at. Nothing
// here compares pixels.
namespace comp4_render_tests {

namespace UIColor = qev::UIColor;

class Comp4RenderTest : public comp4test::RenderTest {
protected:
    // Overriding SetUp replaces the base version, so it has to be called by hand; without that
    // call the fixture would stay unprepared. It runs before rendering is started under the group
    // name.
    void SetUp() override {
        RenderTest::SetUp();
        startRendering("comp4");
    }
};

TEST_F(Comp4RenderTest, UnderlinedAndBorderedFields) {
    auto plain = qev::LineTextField::make();
    plain->setPlaceholder("이름을 입력해 주세요");
    auto editing = qev::LineTextField::make();
    editing->setType(qev::LineTextFieldType::clear);
    auto wrong = qev::LineTextField::make();
    wrong->setText("010-1234");
    auto secure = qev::LineTextField::make();
    secure->setType(qev::LineTextFieldType::secure);
    secure->setText("password");
    // Assigned even though the secure type already hides the text: until the hidden state is first
    // assigned, the icon keeps the tint it inherits.
    secure->setIsToggledToBeHiddenPassword(true);

    auto border = qev::BorderTextField::make();
    // The insets apply on both sides: in a field 52 high, 2 above and 2 below leave 48 for the
    // text, and 37 on the left moves the placeholder well clear of the border.
    border->setInsetX(37);
    border->setInsetY(2);
    border->setPlaceholder("은행명을 검색하세요");
    // As the bank search sets it: the placeholder follows the style.
    border->setPlaceholderColor(qev::dynamicThemeColor<UIColor::sub::one>());
    auto borderWrong = qev::BorderTextField::make();
    borderWrong->setInsetX(16);
    borderWrong->setText("서울시 강남구");
    auto borderSecure = qev::BorderTextField::make();
    borderSecure->setInsetX(16);
    borderSecure->setType(qev::BorderTextFieldType::secure);
    // The counterpart of `secure` above: the type is still secure, but with hiding switched off
    // the text is drawn in plain letters.
    borderSecure->setIsToggledToBeHiddenPassword(false);
    borderSecure->setText("shown");

    stack({{plain, 40}, {editing, 40}, {wrong, 40}, {secure, 40}, {border, 52}, {borderWrong, 52}, {borderSecure, 52}},
          24);
    // The wrong colour lasts only until the field's next editing event. Neither of these two
    // fields gets the focus afterwards, so both still show it when the picture is taken.
    wrong->setIsWrong(true);
    borderWrong->setIsWrong(true);
    ASSERT_TRUE(editing->becomeFirstResponder());
    // Typed rather than set with setText, because the clear icon follows edits: text set in code
    // would leave the icon hidden. The keys go to the field that has the focus, hence the
    // assertion before.
    ui::Keyboard::shared().type("홍길동");
    shoot("fields_line_border");
}

TEST_F(Comp4RenderTest, InputAndTitledFields) {
    auto assist = qev::LineInputTextField::make();
    assist->setPlaceholder("인증번호 6자리");
    assist->setAsistDescription("문자로 받은 인증번호를 입력해 주세요");
    auto error = qev::LineInputTextField::make();
    error->setType(qev::LineTextFieldType::clear);
    // The text goes to the inner field, while the type, the message and the wrong state are set on
    // the control around it.
    error->textField()->setText("12345");
    error->setErrorMessage("인증번호가 올바르지 않습니다");
    auto disabled = qev::LineInputTextField::make();
    disabled->setIsEnabled(false);
    disabled->setPlaceholder("900101");
    disabled->addPaddingLeft(10);

    // Named as the forms name theirs: the name is what a reader says.
    auto titled = qev::TitleLineTextField::make();
    titled->setTitle("국적");
    titled->setAccessibilityIdentifier("qev.cdd.nation");
    auto selection = qev::TitleLineTextField::make();
    selection->setTitle("통신사 선택");
    selection->setType(qev::TitleLineTextField::InputType::selection);
    // Text and colours go in through the binders, the way bound data would reach the field.
    // Calling onNext directly hands over one value, so there is no subscription to keep or dispose
    // of.
    selection->rx().text().onNext(qev::K::Carrier(qev::K::Carrier::SKT).title());
    selection->rx().bottomLineColor().onNext(UIColor::states::active());
    selection->rx().iconColor().onNext(UIColor::states::active());
    auto titledError = qev::TitleLineTextField::make();
    titledError->setTitle("주소");
    titledError->setAccessibilityIdentifier("qev.cdd.address");
    titledError->setType(qev::TitleLineTextField::InputType::selection);

    stack({{assist, 0}, {error, 0}, {disabled, 0}, {titled, 0}, {selection, 0}, {titledError, 0}}, 36);
    error->setIsWrong(true);
    titledError->rx().errorMeesage().onNext(std::string("주소를 검색해 주세요"));
    shoot("fields_input_titled");
}

TEST_F(Comp4RenderTest, ButtonsRowsAndTiles) {
    auto next = qev::RoundButton::make();
    next->setTitle("다음", ui::ControlState::normal);
    auto disabled = qev::RoundButton::make();
    disabled->setTitle("확인", ui::ControlState::normal);
    // Only a title for the normal state has been given, so the picture shows what the button makes
    // of it once disabled.
    disabled->setEnabled(false);
    auto side = qev::RoundButton::make();
    side->setTitle("계좌 변경", ui::ControlState::normal);
    side->setTitleColor(UIColor::primary::main_dark::green1(), ui::ControlState::normal);
    side->setBackgroundColor(UIColor::primary::main_light::green2());
    side->addSideImage(qev::UIImage::image("Check"));

    auto all = qev::LabelCheckButton::make(qev::LabelCheckButton::Mode::main);
    all->setFont(qev::UIFont::B3_17());
    all->setContent("약관 전체 동의");
    all->setIsSelected(true);
    auto item = qev::LabelCheckButton::make();
    item->setContent("서비스 이용약관 동의 (필수)");
    item->setIsHiddenArrow(false);
    auto twoLines = qev::LabelCheckButton::make();
    // The line break forces a second line, so the picture shows how the check mark and the arrow
    // sit beside a taller label.
    twoLines->setContent("개인정보 수집 및 이용 동의\n(필수)");
    twoLines->setIsHiddenArrow(false);
    twoLines->setIsSelected(true);

    auto tiles = ui::View::make();
    auto withIcon = qev::SelectableView::make();
    // The three tiles take items of different types through the same setItem, each owned by a
    // shared pointer.
    withIcon->setItem(std::make_shared<qev::K::NationEnum>(qev::K::NationEnum::대한민국));
    auto titleOnly = qev::SelectableView::make();
    titleOnly->setItem(std::make_shared<qev::K::JobEnum>(qev::K::JobEnum::자영업자));
    auto carrier = qev::SelectableView::make();
    carrier->setItem(std::make_shared<qev::K::Carrier>(qev::K::Carrier::KT));
    // Selects one tile of the three through its rx side, so that both looks stand next to each
    // other.
    carrier->rx().isSelected().accept(true);
    // Left edge of the next tile. With tiles 100 wide and a step of 116 the edges fall at 0, 116
    // and 232, which leaves gaps of 16 and ends the row at 332.
    double x = 0;
    for (const auto& tile : {withIcon, titleOnly, carrier}) {
        tiles->addSubview(tile);
        // A dynamic colour carries both values, so the same tile suits the light and the dark
        // picture without being set again.
        tile->setBackgroundColor(
            gfx::Color::dynamic(UIColor::view::background::light(), UIColor::view::background::dark()));
        tile->layer()->setCornerRadius(12);
        // `x` is captured by reference, so the closure has to run inside this call, before `x`
        // moves on to the next tile.
        tile->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalToSuperview().offset(x);
            make.top.bottom.equalToSuperview();
            make.width.equalTo(100);
        });
        x += 116;
    }

    stack({{next, 50}, {disabled, 50}, {side, 50}, {all, 0}, {item, 0}, {twoLines, 0}, {tiles, 80}}, 20, 170);

    // Stands outside the stack, pinned to the right edge. A negative offset moves it inwards by
    // 24, and it covers 74 to 102 below the top of the safe area.
    auto service = qev::CustomerServiceCenterButton::make();
    root->addSubview(service);
    service->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top()).offset(74);
        make.right.equalToSuperview().offset(-24);
        make.width.equalTo(93);
        make.height.equalTo(28);
    });
    shoot("buttons_rows_tiles");
}

}  // namespace comp4_render_tests
