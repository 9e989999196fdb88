/*
 * Tests the line input field and the row that puts a caption, a message line and an arrow around
 * such a field. Much of it follows the message line, which is hidden by moving its left edge to
 * -500 and shown by moving it back near the field. Since a move changes the layout at once and the
 * screen gradually, tests read both positions and step the clock with advance. Waits of 0.6
 * seconds outlast the 0.5-second animations, so that a later check for a missing animation does
 * not meet an old one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/Views/TextField/LineInputTextField.h"
#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Component/Views/TextField/TitleLineTextField.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "comp4_support.h"
#include "gfx/AttributedString.h"
#include "rx/BehaviorRelay.h"
#include "rx/PublishRelay.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/SpringAnimation.h"
#include "ui/TapGestureRecognizer.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp4_input_field_tests {

namespace UIColor = qev::UIColor;
using gfx::Color;
using qev::LineInputTextField;
using qev::TitleLineTextField;

// Where the message line's left edge is, from the field's left edge: in
// the model (final at once) and on screen now.
struct Comp4LinePlace {
    double model;
    double shown;
};

// The two frames are subtracted directly, so the line and the field must have the same superview.
// The layer must also have a presentation copy, which is used without a check.
Comp4LinePlace comp4LinePlace(const ui::Label& line, const ui::View& field) {
    const auto presentation = line.layer()->presentation();
    // A layer's position is its centre here, so half the width is taken off to get the left edge.
    const double shownMinX = presentation->position().x - presentation->bounds().width() / 2;
    return {line.frame().minX() - field.frame().minX(), shownMinX - field.frame().minX()};
}

class Comp4InputFieldTest : public comp4test::ComponentTest {
protected:
    std::shared_ptr<LineInputTextField> makeField() {
        auto field = LineInputTextField::make();
        place(field, {24, 100}, 342);
        return field;
    }
    static std::shared_ptr<ui::Label> line(const LineInputTextField& field) {
        return subviewsOf<ui::Label>(field).at(0);
    }
    // Declaring this overload hides the fixture's own place, which makeField calls; the
    // using-declaration below brings it back.
    Comp4LinePlace place(const LineInputTextField& field) const {
        return comp4LinePlace(*line(field), *field.textField());
    }
    using ComponentTest::place;
};

TEST_F(Comp4InputFieldTest, LaysOutAFortyPointFieldWithTheLineHiddenBelowIt) {
    auto field = makeField();
    EXPECT_EQ(field->frame(), (gfx::Rect{24, 100, 342, 40}));
    EXPECT_EQ(field->textField()->frame(), (gfx::Rect{0, 0, 342, 40}));
    auto message = line(*field);
    // The line starts 5 points below the 40-point field, outside the frame of the component, whose
    // height does not include it.
    EXPECT_EQ(message->frame().minY(), 45);
    // Only the left edge is moved away: the right one is still at 342, so the hidden line is 342 +
    // 500 = 842 wide.
    EXPECT_EQ(message->frame().maxX(), 342);
    EXPECT_EQ(place(*field).model, -500);
    EXPECT_EQ(message->font(), qev::UIFont::M3_12());
    EXPECT_EQ(message->textColor(), UIColor::states::wrong());
    EXPECT_EQ(message->numberOfLines(), 0);
    EXPECT_FALSE(message->text());
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp4InputFieldTest, SettingsReachTheInnerFieldOnlyWhenAssigned) {
    auto field = makeField();
    auto inner = field->textField();
    // Before any assignment the wrapper reports one keyboard type while the inner field still has
    // another. Assigning the very value the wrapper already reports must therefore be passed on
    // and not skipped as unchanged.
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::asciiCapable);
    EXPECT_EQ(inner->keyboardType(), ui::KeyboardType::default_);
    field->setKeyboardType(ui::KeyboardType::asciiCapable);
    EXPECT_EQ(inner->keyboardType(), ui::KeyboardType::asciiCapable);
    field->setKeyboardType(ui::KeyboardType::numberPad);
    EXPECT_EQ(inner->keyboardType(), ui::KeyboardType::numberPad);

    field->setPlaceholder("휴대폰 번호");
    EXPECT_EQ(inner->placeholder(), "휴대폰 번호");
    EXPECT_EQ(inner->attributedPlaceholder()->attributes(0).foregroundColor, UIColor::states::inactive());
    // None is ignored here, so a placeholder cannot be removed this way.
    field->setPlaceholder(std::nullopt);
    EXPECT_EQ(inner->placeholder(), "휴대폰 번호");

    field->setType(qev::LineTextFieldType::clear);
    EXPECT_EQ(inner->type(), qev::LineTextFieldType::clear);
    field->addPaddingLeft(10);
    EXPECT_EQ(inner->insetX(), 10);

    field->setIsEnabled(false);
    EXPECT_FALSE(inner->isEnabled());
    // The result comes from the inner field: disabled it refuses the focus, enabled it takes the
    // focus itself, on behalf of the wrapper.
    EXPECT_FALSE(field->becomeFirstResponder());
    field->setIsEnabled(true);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(inner->isFirstResponder());
}

TEST_F(Comp4InputFieldTest, TextBindsBothWays) {
    auto field = makeField();
    std::vector<std::optional<std::string>> typed;
    auto typing = field->rx().text().subscribe([&](const std::optional<std::string>& t) { typed.push_back(t); });
    int began = 0;
    auto beginning =
        field->rx().controlEvent(ui::ControlEvent::editingDidBegin).subscribe([&](const std::monostate&) { ++began; });

    // Tapping the wrapper has to start editing in the inner field; the typed characters go there
    // and come back through the wrapper's stream and text property.
    tapIn(field);
    EXPECT_EQ(began, 1);
    ui::Keyboard::shared().type("12");
    // Only the latest value is compared, so the test does not depend on how many values came
    // before it.
    EXPECT_EQ(typed.back(), std::optional<std::string>("12"));
    EXPECT_EQ(field->text(), "12");

    // A screen writes a length-limited copy back.
    rx::PublishRelay<std::optional<std::string>> limited;
    // The same text property is used as a target here and as a source above. The shorter copy must
    // replace the typed "12" in both the wrapper and the inner field.
    auto writing = limited.asObservable().bind(field->rx().text());
    limited.accept("1");
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(field->textField()->text(), "1");
    typing.dispose();
    beginning.dispose();
    writing.dispose();
}

TEST_F(Comp4InputFieldTest, AssistTextSpringsInFromTheLeft) {
    auto field = makeField();
    field->setAsistDescription("영문, 숫자 조합");
    auto message = line(*field);
    EXPECT_EQ(message->text(), "영문, 숫자 조합");
    // The layout is already final at 5 while the screen still shows about -500, so only the
    // presentation tells how far the movement has come.
    EXPECT_EQ(place(*field).model, 5);
    // A plain slide uses the same "position" key, so the cast is what tells the spring from it.
    auto spring = std::dynamic_pointer_cast<ui::SpringAnimation>(message->layer()->animation("position"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->duration(), 0.5);
    EXPECT_EQ(spring->dampingRatio(), 0.2);
    EXPECT_EQ(spring->initialVelocity(), 0.1);
    // It starts at the hidden position and bounces past the shown one.
    EXPECT_NEAR(place(*field).shown, -500, 1);
    // Fifty steps of 0.01 seconds cover the whole spring. Keeping the largest value catches the
    // bounce beyond 5, which a single reading at the end would miss because the line has settled
    // by then.
    double furthest = -500;
    for (int i = 0; i < 50; ++i) {
        advance(0.01);
        furthest = std::max(furthest, place(*field).shown);
    }
    EXPECT_GT(furthest, 5);
    // A little extra time takes the clock past the end of the spring, after which the animation is
    // removed and the shown place equals the layout.
    advance(0.1);
    EXPECT_FALSE(message->layer()->animation("position"));
    EXPECT_DOUBLE_EQ(place(*field).shown, 5);

    // The same text again does nothing; another one jumps out and back in.
    field->setAsistDescription("영문, 숫자 조합");
    EXPECT_FALSE(message->layer()->animation("position"));
    field->setAsistDescription("다른 안내");
    EXPECT_TRUE(message->layer()->animation("position"));
    EXPECT_NEAR(place(*field).shown, -500, 1);
    // Lets the second spring run out, so that emptying the text is checked on a line at rest.
    advance(0.5);

    // None empties the line where it is.
    field->setAsistDescription(std::nullopt);
    EXPECT_FALSE(message->text());
    EXPECT_EQ(place(*field).model, 5);
}

TEST_F(Comp4InputFieldTest, WrongStateShakesThenShowsAndHidesTheLine) {
    auto field = makeField();
    auto message = line(*field);
    field->setErrorMessage("잘못된 번호입니다");
    EXPECT_EQ(message->text(), "잘못된 번호입니다");
    // An error text alone does not bring the line in; it waits at -500 until the wrong state is
    // set.
    EXPECT_EQ(place(*field).model, -500);
    EXPECT_FALSE(message->layer()->hasAnimations());

    // One assignment starts two animations on different layers: the shake on the whole component
    // and the spring on the message line.
    field->setIsWrong(true);
    auto shake = field->layer()->animation(qev::UIView::shakeAnimationKey);
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->duration(), 0.5);
    EXPECT_TRUE(sameCurve(shake->timingFunction(), ui::MediaTimingFunctionName::easeOut));
    EXPECT_EQ(place(*field).model, 5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SpringAnimation>(message->layer()->animation("position")));
    // The inner field's own state is left alone.
    EXPECT_FALSE(field->textField()->isWrong());
    advance(0.6);

    // Setting the state it already has must not shake again. The wait above made sure that the
    // first shake is over, so one found here would be new.
    field->setIsWrong(true);
    EXPECT_FALSE(field->layer()->animation(qev::UIView::shakeAnimationKey));

    field->setIsWrong(false);
    auto slide = message->layer()->animation("position");
    ASSERT_TRUE(slide);
    // Leaving is a plain eased slide without a bounce, so the cast to a spring must fail.
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::SpringAnimation>(slide));
    EXPECT_EQ(slide->duration(), 0.5);
    EXPECT_TRUE(sameCurve(slide->timingFunction(), ui::MediaTimingFunctionName::easeInEaseOut));
    EXPECT_EQ(place(*field).model, -500);
    advance(0.25);
    // The curve is symmetric, so at half of the 0.5 seconds the line is halfway between 5 and
    // -500, at -247.5.
    EXPECT_NEAR(place(*field).shown, (5 - 500) / 2.0, 1);
    advance(0.3);
    // Hidden by moving, not by clearing.
    EXPECT_EQ(message->text(), "잘못된 번호입니다");

    // An error text replaces the assist text at once, without moving.
    field->setAsistDescription("안내");
    // The assist text brings the line in with a spring; it must finish first, or the check below
    // would find that animation and not one caused by the error text.
    advance(0.6);
    field->setErrorMessage("오류");
    EXPECT_EQ(message->text(), "오류");
    EXPECT_FALSE(message->layer()->hasAnimations());
    // None keeps the error text, unlike the assist text, where None empties the line.
    field->setErrorMessage(std::nullopt);
    EXPECT_EQ(message->text(), "오류");
}

class Comp4TitleFieldTest : public comp4test::ComponentTest {
protected:
    std::shared_ptr<TitleLineTextField> makeRow() {
        auto row = TitleLineTextField::make();
        place(row, {24, 100}, 342);
        return row;
    }
    // The row has two labels, told apart only by their order: the caption first, then the message
    // line. Swapping them in the component would swap these helpers without an error.
    static std::shared_ptr<ui::Label> caption(const TitleLineTextField& row) {
        return subviewsOf<ui::Label>(row).at(0);
    }
    static std::shared_ptr<ui::Label> line(const TitleLineTextField& row) { return subviewsOf<ui::Label>(row).at(1); }
    static std::shared_ptr<ui::ImageView> arrow(const TitleLineTextField& row) {
        return subviewsOf<ui::ImageView>(row).at(0);
    }
    // Measured from the inner field and in the layout only, so the result is right at once and
    // does not need the clock to advance.
    static double linePlace(const TitleLineTextField& row) {
        return comp4LinePlace(*line(row), *row.textField()).model;
    }
};

TEST_F(Comp4TitleFieldTest, CaptionOverFieldInSixtyTwoPoints) {
    auto row = makeRow();
    row->setTitle("통신사 선택");
    window->layoutIfNeeded();
    // The caption takes the first 22 points and the field the other 40. The message line starts 5
    // below that, at 67, and so does not count towards the height.
    EXPECT_EQ(row->frame().height(), 62);
    EXPECT_EQ(row->textField()->frame(), (gfx::Rect{0, 22, 342, 40}));
    EXPECT_EQ(caption(*row)->frame().minY(), 0);
    EXPECT_EQ(caption(*row)->font(), qev::UIFont::R2_15());
    EXPECT_EQ(caption(*row)->text(), "통신사 선택");
    // The message line hangs 5 below the row, hidden to the left.
    EXPECT_EQ(line(*row)->frame().minY(), 67);
    EXPECT_EQ(linePlace(*row), -500);
    // The arrow's right edge is at 330, 12 points short of the row's. It has its full frame while
    // hidden, so showing it moves nothing.
    EXPECT_EQ(arrow(*row)->frame(), (gfx::Rect{306, 32, 24, 24}));
    EXPECT_TRUE(arrow(*row)->isHidden());
    EXPECT_TRUE(arrow(*row)->image()->isTemplate());
    EXPECT_FALSE(loggedConflict());

    row->setTitle(std::nullopt);
    EXPECT_FALSE(caption(*row)->text());
}

TEST_F(Comp4TitleFieldTest, SelectionModeMakesTheRowAButton) {
    auto row = makeRow();
    int taps = 0;
    // Subscribed while the row is still in its normal type, so the later switch to selection has
    // to take effect for a listener that already exists.
    auto tapping = row->rx().tap().subscribe([&](const std::monostate&) { ++taps; });

    row->setType(TitleLineTextField::InputType::selection);
    EXPECT_FALSE(arrow(*row)->isHidden());
    // Disabling the inner field keeps the keyboard away and leaves the tap to the row.
    EXPECT_FALSE(row->textField()->isEnabled());

    // The chosen value is bound in and shown, but cannot be edited.
    rx::BehaviorRelay<std::optional<std::string>> carrier{std::string("SKT")};
    auto binding = carrier.asObservable().bind(row->rx().text());
    EXPECT_EQ(row->text(), "SKT");

    tapIn(row->textField());
    tapIn(row, {10, 5});
    // One tap fell on the disabled field and one at {10, 5}, on the caption above it; the whole
    // row counts as the button.
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(row->textField()->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    // Back to normal: the field edits again and its taps are its own.
    row->setType(TitleLineTextField::InputType::normal);
    EXPECT_TRUE(arrow(*row)->isHidden());
    tapIn(row->textField());
    EXPECT_TRUE(row->textField()->isFirstResponder());
    // The subscription is still alive, yet the count stays at 2, because in the normal type a tap
    // on the field only starts editing.
    EXPECT_EQ(taps, 2);
    ui::Keyboard::shared().type("!");
    // Typing continues after the value that was bound in, so switching types does not lose the
    // text.
    EXPECT_EQ(row->text(), "SKT!");

    // The type is applied again even when it is the same.
    arrow(*row)->setHidden(false);
    row->setType(TitleLineTextField::InputType::normal);
    EXPECT_TRUE(arrow(*row)->isHidden());
    tapping.dispose();
    binding.dispose();
}

TEST_F(Comp4TitleFieldTest, TapRecogniserNeverRunsWithAnother) {
    auto row = makeRow();
    row->setType(TitleLineTextField::InputType::selection);
    int rowTaps = 0, rootTaps = 0;
    auto tapping = row->rx().tap().subscribe([&](const std::monostate&) { ++rowTaps; });
    // The container's recogniser would also match a tap on the row. It must stay silent while the
    // row has a listener and get the tap once there is none.
    auto outer = ui::TapGestureRecognizer::make();
    outer->addAction([&] { ++rootTaps; });
    root->addGestureRecognizer(outer);

    tapIn(row);
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(rootTaps, 0);
    // Ending the only subscription has to take the row's recogniser away as well, although the
    // type is still selection.
    tapping.dispose();
    // Nothing listens: no recogniser of the row is left.
    tapIn(row);
    EXPECT_EQ(rootTaps, 1);
    EXPECT_TRUE(row->gestureRecognizers().empty());
}

TEST_F(Comp4TitleFieldTest, ErrorShowsFlushAndAssistFiveIn) {
    auto row = makeRow();
    auto message = line(*row);
    // A single event both sets the text and brings the line in, so no separate wrong state is
    // needed. An error is placed at 0, level with the field, and an assist text at 5.
    row->rx().errorMeesage().onNext(std::string("국적을 선택해 주세요"));
    EXPECT_EQ(message->text(), "국적을 선택해 주세요");
    EXPECT_EQ(linePlace(*row), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SpringAnimation>(message->layer()->animation("position")));
    advance(0.6);

    // None slides the line out and keeps its text; the wrong state brings
    // the same text back.
    row->rx().errorMeesage().onNext(std::nullopt);
    EXPECT_EQ(linePlace(*row), -500);
    EXPECT_EQ(message->text(), "국적을 선택해 주세요");
    advance(0.6);
    row->rx().isWrong().onNext(true);
    // The line returns to 0 and not to 5, because the text it still holds was set as an error.
    EXPECT_EQ(linePlace(*row), 0);
    auto shake = row->layer()->animation(qev::UIView::shakeAnimationKey);
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->duration(), 0.5);
    advance(0.6);
    // The state is already true, so the second event must not start another shake.
    row->rx().isWrong().onNext(true);
    EXPECT_FALSE(row->layer()->animation(qev::UIView::shakeAnimationKey));

    row->setAsistDescription("안내");
    // A new assist text moves the line from 0 to 5 and replaces the error even while the wrong
    // state is still set.
    EXPECT_EQ(linePlace(*row), 5);
    EXPECT_EQ(message->text(), "안내");
    advance(0.6);
    // Clearing the wrong state hides the line whichever text it holds, here the assist text.
    row->rx().isWrong().onNext(false);
    EXPECT_EQ(linePlace(*row), -500);
    advance(0.6);

    // Once an error replaced it, the assist text it already holds is not
    // set again.
    row->rx().errorMeesage().onNext(std::string("오류"));
    row->setAsistDescription("안내");
    EXPECT_EQ(message->text(), "오류");
    // The place stays that of an error as well, so the skipped assist text changes neither the
    // words nor the position.
    EXPECT_EQ(linePlace(*row), 0);
}

TEST_F(Comp4TitleFieldTest, ColoursComeFromBindings) {
    auto row = makeRow();
    EXPECT_EQ(caption(*row)->textColor(), Color::label());
    row->rx().titleColor().onNext(UIColor::states::active());
    EXPECT_EQ(caption(*row)->textColor(), UIColor::states::active());
    // For the caption None means the default label colour, not the last colour set.
    row->rx().titleColor().onNext(std::nullopt);
    EXPECT_EQ(caption(*row)->textColor(), Color::label());

    row->rx().textColor().onNext(UIColor::primary::violet());
    EXPECT_EQ(row->textField()->textColor(), UIColor::primary::violet());

    // The bottom line is reached as the first subview of the inner field, so the order of subviews
    // there matters.
    auto lineView = row->textField()->subviews().at(0);
    row->rx().bottomLineColor().onNext(UIColor::states::active());
    EXPECT_EQ(lineView->backgroundColor(), UIColor::states::active());

    row->setType(TitleLineTextField::InputType::selection);
    row->rx().iconColor().onNext(UIColor::states::inactive());
    EXPECT_EQ(arrow(*row)->tintColor(), UIColor::states::inactive());
    row->rx().iconColor().onNext(std::nullopt);
    // With no tint of its own the arrow takes over the one of the view that contains it.
    EXPECT_EQ(arrow(*row)->tintColor(), root->tintColor());

    const gfx::AttributedString hint("선택", gfx::TextAttributes{.foregroundColor = UIColor::sub::four()});
    row->rx().attributedPlaceholder().onNext(hint);
    EXPECT_EQ(row->textField()->attributedPlaceholder(), hint);

    // The wrong state paints nothing.
    row->rx().isWrong().onNext(true);
    // The line and the caption keep the colours set through the binders, so a screen that wants an
    // error colour has to send it itself.
    EXPECT_EQ(lineView->backgroundColor(), UIColor::states::active());
    EXPECT_EQ(caption(*row)->textColor(), Color::label());
}

}  // namespace comp4_input_field_tests
