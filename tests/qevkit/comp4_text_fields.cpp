/*
 * Checks how the underlined and the bordered text field handle their corner icon, text area,
 * placeholder, focus and wrong state. Cases that hold for both are typed tests, run once for each
 * field type, and Comp4Field tells them where that type shows its state colour. Cases for a single
 * field use the same fixture under an alias. Input arrives as taps, virtual keyboard strokes and
 * direct calls, and animations run on the virtual clock of the base fixture. Results are read back
 * from the field, its subviews and its layer. Typing needs the focus first, so the cases that type
 * take it by a tap or by becomeFirstResponder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Define/DynamicThemeColor.h"
#include "Component/Views/TextField/BorderTextField.h"
#include "Component/Views/TextField/LineTextField.h"
#include "Component/Views/TextField/LineTextFieldRx.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "comp4_support.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/TextFieldRx.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp4_text_field_tests {

namespace UIColor = qev::UIColor;
using gfx::Color;

// Finds the line of an underlined field as the first subview whose dynamic type is exactly
// ui::View. A dynamic_pointer_cast would not do, since it accepts derived classes too and could
// return the icon's image view. Gives null when there is no such subview; the callers here
// dereference the result, so they rely on the line being a plain view.
std::shared_ptr<ui::View> comp4LineView(const ui::View& field) {
    for (const auto& subview : field.subviews()) {
        const ui::View& candidate = *subview;  // clang warns about typeid(*ptr): the call is evaluated
        if (typeid(candidate) == typeid(ui::View)) return subview;
    }
    return nullptr;
}

// What differs between the underlined and the bordered field: where the
// state colour shows.
template <class F>
struct Comp4Field;

// The primary template is only declared, so adding a field type to the typed suite fails to
// compile until it has a specialisation like this one, with a `Type` and a `stateColor`.
template <>
struct Comp4Field<qev::LineTextField> {
    using Type = qev::LineTextFieldType;
    static Color stateColor(const qev::LineTextField& field) { return comp4LineView(field)->backgroundColor(); }
};

template <>
struct Comp4Field<qev::BorderTextField> {
    using Type = qev::BorderTextFieldType;
    // The bordered field has no line view to search for; its state is read from the layer's own
    // border.
    static Color stateColor(const qev::BorderTextField& field) { return field.layer()->borderColor(); }
};

// Fixture for both field types. It depends on the template parameter, so typed tests have to reach
// its members through `this->` and its `Type` through TestFixture.
template <class F>
class Comp4CornerIconTest : public comp4test::ComponentTest {
protected:
    using Type = typename Comp4Field<F>::Type;

    // The expected numbers below rest on this size of 300 by 40: the icon is 24 wide and ends 12
    // before the right edge, so it covers 264 to 288. The root view keeps the field alive after
    // the test body returns.
    std::shared_ptr<F> makeField() {
        auto field = F::make();
        place(field, {20, 100}, 300, 40);
        return field;
    }
    // Takes the first image view among the field's subviews; `at` throws if there is none, which
    // fails the test instead of reading past the end.
    static std::shared_ptr<ui::ImageView> icon(const F& field) { return subviewsOf<ui::ImageView>(field).at(0); }
    // Taps the window at the icon's centre instead of calling the icon. When the icon is hidden,
    // the tap therefore goes to whatever lies there, which is how the tests show that a hidden
    // icon does nothing.
    void tapIcon(const F& field) { tapIn(icon(field)); }
    static Color stateColor(const F& field) { return Comp4Field<F>::stateColor(field); }
    bool type(const std::string& text) { return ui::Keyboard::shared().type(text); }
};

using Comp4Fields = ::testing::Types<qev::LineTextField, qev::BorderTextField>;
TYPED_TEST_SUITE(Comp4CornerIconTest, Comp4Fields);

TYPED_TEST(Comp4CornerIconTest, SecureIconFlipsTheHiddenTextAndTintsItself) {
    using Type = typename TestFixture::Type;
    auto field = this->makeField();
    auto icon = this->icon(*field);
    EXPECT_TRUE(icon->isHidden());
    EXPECT_FALSE(field->isSecureTextEntry());

    // Choosing the secure type is enough to show the icon and hide the text, because the hidden
    // state starts out true.
    field->setType(Type::secure);
    EXPECT_FALSE(icon->isHidden());
    EXPECT_TRUE(field->isSecureTextEntry());
    // The inherited tint until the hidden state is first assigned.
    EXPECT_EQ(icon->tintColor(), UIColor::primary::main::green());

    // The first tap turns the hidden state from true to false, the second turns it back. Only the
    // second changes the tint visibly, as the colour for shown text equals the inherited one.
    this->tapIcon(*field);
    EXPECT_FALSE(field->isToggledToBeHiddenPassword());
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(icon->tintColor(), UIColor::primary::main::green());
    this->tapIcon(*field);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(icon->tintColor(), UIColor::primary::main_dark::green1());

    // A tap beside the icon is the field's own.
    this->tapIn(field, {20, 20});
    EXPECT_TRUE(field->isSecureTextEntry());

    // Leaving the secure type uncovers the text but does not hide the icon. The tap that follows
    // must be inert: had it flipped the hidden state, the last expectation would find false.
    field->setType(Type::none);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_FALSE(icon->isHidden());
    this->tapIcon(*field);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_TRUE(field->isToggledToBeHiddenPassword());
}

TYPED_TEST(Comp4CornerIconTest, HiddenSecureIconTogglesNothing) {
    using Type = typename TestFixture::Type;
    auto field = this->makeField();
    auto icon = this->icon(*field);

    // Hidden before the type is applied: the type shows it again.
    field->setIsHiddenToggleIcon(true);
    EXPECT_TRUE(icon->isHidden());
    field->setType(Type::secure);
    EXPECT_FALSE(icon->isHidden());

    // Hiding has to come after setType, which has just shown the icon again. The tap now lands
    // where the icon was and must leave both the secure entry and the hidden state alone.
    field->setIsHiddenToggleIcon(true);
    EXPECT_TRUE(icon->isHidden());
    this->tapIcon(*field);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_TRUE(field->isToggledToBeHiddenPassword());

    // The same tap works again once the icon is back, so it was the hiding that stopped it and not
    // the position.
    field->setIsHiddenToggleIcon(false);
    this->tapIcon(*field);
    EXPECT_FALSE(field->isSecureTextEntry());
}

TYPED_TEST(Comp4CornerIconTest, ClearIconFollowsTypingAndEmptiesTheFieldAsAnEdit) {
    using Type = typename TestFixture::Type;
    auto field = this->makeField();
    auto icon = this->icon(*field);
    field->setType(Type::clear);
    EXPECT_FALSE(field->isSecureTextEntry());

    std::vector<std::optional<std::string>> bound;
    // The qualified call picks the rx of ui::TextField, because LineTextField has an rx of its own
    // that would be found first.
    auto binding = field->ui::TextField::rx().text().subscribe(
        [&](const std::optional<std::string>& text) { bound.push_back(text); });
    int changes = 0;
    field->addAction([&] { ++changes; }, ui::ControlEvent::editingChanged);

    // Focus alone does not bring up the clear icon; the field is still empty.
    this->tapIn(field, {20, 20});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(icon->isHidden());
    this->type("a");
    EXPECT_FALSE(icon->isHidden());
    this->type("b");
    // Removes both letters typed so far, which empties the field and hides the icon again.
    ui::Keyboard::shared().deleteBackward(2);
    EXPECT_TRUE(icon->isHidden());

    this->type("xy");
    // Typing has raised the count as well, so it restarts here and the 1 expected below belongs to
    // the icon's tap alone.
    changes = 0;
    this->tapIcon(*field);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(icon->isHidden());
    // Whatever is bound to the text hears the user's erasing.
    EXPECT_EQ(changes, 1);
    ASSERT_FALSE(bound.empty());
    // The last value is an empty string, not a missing one: clearing leaves the text present but
    // empty.
    EXPECT_EQ(bound.back(), std::optional<std::string>(""));
    // The field outlives this function, being held by the root view until TearDown, while `bound`
    // is a local. The subscription writes to it by reference and so has to end here.
    binding.dispose();
}

TYPED_TEST(Comp4CornerIconTest, TextSetInCodeLeavesTheClearIconUntilTheNextEdit) {
    using Type = typename TestFixture::Type;
    auto field = this->makeField();
    auto icon = this->icon(*field);
    field->setType(Type::clear);

    field->setText("set in code");
    EXPECT_TRUE(icon->isHidden());
    // Where no icon shows, a touch clears nothing.
    this->tapIcon(*field);
    EXPECT_EQ(field->text(), "set in code");

    // No separate step gave the focus: the tap on the hidden icon went through to the field. The
    // typing below depends on it.
    ASSERT_TRUE(field->isFirstResponder());
    this->type("!");
    EXPECT_FALSE(icon->isHidden());
}

// The text ends where the corner icon begins while the icon shows: a letter
// under the icon cannot be read.
TYPED_TEST(Comp4CornerIconTest, TextRectKeepsTheInsetsAndEndsWhereTheShownIconBegins) {
    using Type = typename TestFixture::Type;
    // One row of settings and the rectangle they must give. Insets count on both sides, so an
    // insetY of 11 leaves 40 - 22 = 18. The secure type gives up 20 more on the right even without
    // its icon: with insetX 10, 300 - 20 - 20 = 260. That text would end at 270, so a shown icon
    // cuts it at 264, to a width of 254. With insetX 37 the text is 226 wide and ends at 263, so
    // the icon changes nothing.
    struct Case {
        double insetX;
        double insetY;
        Type type;
        bool iconShown;
        gfx::Rect expected;
    };
    // The icon's left edge lies at 300 - 12 - 24 = 264.
    const Case cases[] = {
        {0, 11, Type::none, false, {0, 11, 300, 18}},
        {0, 11, Type::secure, false, {0, 11, 280, 18}},
        {10, 11, Type::secure, false, {10, 11, 260, 18}},
        {10, 11, Type::secure, true, {10, 11, 254, 18}},
        {0, 11, Type::clear, false, {0, 11, 300, 18}},
        {0, 11, Type::clear, true, {0, 11, 264, 18}},
        {37, 2, Type::clear, true, {37, 2, 226, 36}},
    };
    auto field = this->makeField();
    EXPECT_EQ(field->insetX(), 0);
    EXPECT_EQ(field->insetY(), 11);
    const gfx::Rect bounds{0, 0, 300, 40};
    // One field serves all the rows, so each row sets every value again and nothing carries over
    // from the row before.
    for (const Case& c : cases) {
        field->setInsetX(c.insetX);
        field->setInsetY(c.insetY);
        field->setType(c.type);
        // Comes after setType, which changes the icon's visibility itself. Forcing it here lets
        // the table cover a secure field without its icon, and a clear field with its icon but no
        // text.
        this->icon(*field)->setHidden(!c.iconShown);
        SCOPED_TRACE(::testing::Message() << c.insetX << " " << static_cast<int>(c.type) << " " << c.iconShown);
        EXPECT_EQ(field->textRect(bounds), c.expected);
        // Both rectangles have to agree, or the text would jump when editing begins or ends.
        EXPECT_EQ(field->editingRect(bounds), c.expected);
    }
}

// A long name typed into a clear field is cut short of the icon, ellipsis
// and all, whether or not it is being edited.
TYPED_TEST(Comp4CornerIconTest, LongTextIsDrawnShortOfTheClearIcon) {
    using Type = typename TestFixture::Type;
    auto field = this->makeField();
    field->setType(Type::clear);
    ASSERT_TRUE(field->becomeFirstResponder());
    this->type("WOLFESCHLEGELSTEINHAUSENBERGERDORFF");
    ASSERT_FALSE(this->icon(*field)->isHidden());
    // The icon's left edge in the field's own coordinates: 12 of margin and 24 of icon make 36, so
    // 300 - 36 = 264.
    const double iconLeft = field->bounds().maxX() - 36;
    // The editing pass comes first because the typing above left the field focused; the second
    // pass gives the focus up before drawing.
    for (bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "at rest");
        if (!editing) field->resignFirstResponder();
        // Starts below zero, so a pass in which no text is drawn at all fails the first
        // expectation instead of meeting the limit by default.
        double drawnRight = -1;
        gfx::Canvas canvas({field->bounds().width(), field->bounds().height()}, 1, gfx::Style::light);
        // Records the right edge of the clip, not of the text, since nothing can show beyond the
        // clip however long the layout is. The largest value over all the text drawn in the pass
        // counts.
        canvas.setTextObserver([&](const gfx::TextLayout&, gfx::Point, const gfx::Rect& clip) {
            drawnRight = std::max(drawnRight, clip.maxX());
        });
        field->draw(canvas, field->bounds());
        EXPECT_GT(drawnRight, 0);
        EXPECT_LE(drawnRight, iconLeft);
    }
}

TYPED_TEST(Comp4CornerIconTest, PlaceholderIsStyledInsideTheField) {
    auto field = this->makeField();
    // Reads the attributes afresh on each call, so it sees every restyling. It dereferences the
    // placeholder and may only be used while there is one.
    const auto styled = [&] { return field->attributedPlaceholder()->attributes(0); };

    field->setPlaceholder("이름");
    ASSERT_TRUE(field->attributedPlaceholder());
    EXPECT_EQ(styled().foregroundColor, UIColor::states::inactive());
    EXPECT_EQ(styled().font, qev::UIFont::R1_17());

    field->setPlaceholderColor(UIColor::sub::one::light());
    EXPECT_EQ(styled().foregroundColor, UIColor::sub::one::light());

    // A later font change reaches the placeholder only when restyled.
    field->setFont(qev::UIFont::B3_17());
    EXPECT_EQ(styled().font, qev::UIFont::R1_17());
    // The placeholder holds the font it was styled with, so setFont leaves it behind until this
    // call. setPlaceholderFont, below, needs no such call.
    field->updatePlaceholder();
    EXPECT_EQ(styled().font, qev::UIFont::B3_17());
    field->setPlaceholderFont(qev::UIFont::M3_12());
    EXPECT_EQ(styled().font, qev::UIFont::M3_12());

    field->setPlaceholder(std::nullopt);
    EXPECT_FALSE(field->attributedPlaceholder());
    // Restyling without a placeholder must not create an empty one.
    field->setPlaceholderColor(std::nullopt);
    EXPECT_FALSE(field->attributedPlaceholder());
}

TYPED_TEST(Comp4CornerIconTest, WrongStateShakesOnceAndPaintsUntilTheNextEvent) {
    auto field = this->makeField();
    EXPECT_EQ(this->stateColor(*field), UIColor::states::inactive());

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(this->stateColor(*field), UIColor::states::active());

    field->setIsWrong(true);
    EXPECT_EQ(this->stateColor(*field), UIColor::states::wrong());
    // The result is null both when no animation is stored under the key and when it is of another
    // kind, so the assertion below covers either.
    auto shake =
        std::dynamic_pointer_cast<ui::KeyframeAnimation>(field->layer()->animation(qev::UIView::shakeAnimationKey));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath(), "transform.translation.x");
    EXPECT_EQ(shake->duration(), 1);
    EXPECT_TRUE(this->sameCurve(shake->timingFunction(), ui::MediaTimingFunctionName::easeOut));
    // It moves what is drawn, not the frame.
    const gfx::Rect frame = field->frame();
    // A tenth of the way through the one-second shake, the presentation layer must be displaced
    // while the frame stays put.
    this->advance(0.1);
    EXPECT_NE(field->layer()->presentation()->affineTransform(), gfx::AffineTransform());
    EXPECT_EQ(field->frame(), frame);
    // Brings the total to 1.1 seconds, past the duration of 1, by which time the animation has
    // removed itself.
    this->advance(1);
    EXPECT_FALSE(field->layer()->animation(qev::UIView::shakeAnimationKey));

    // Editing ends: the editing colour wins while the field stays wrong.
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(this->stateColor(*field), UIColor::states::inactive());
    // The field has been wrong since the first assignment, so assigning true again changes
    // nothing: no new shake, and the inactive colour left by the end of editing stays.
    field->setIsWrong(true);
    EXPECT_TRUE(field->isWrong());
    EXPECT_FALSE(field->layer()->animation(qev::UIView::shakeAnimationKey));
    EXPECT_EQ(this->stateColor(*field), UIColor::states::inactive());

    // Switched off, the field reads as active even when not editing.
    field->setIsWrong(false);
    EXPECT_EQ(this->stateColor(*field), UIColor::states::active());
    EXPECT_FALSE(field->layer()->animation(qev::UIView::shakeAnimationKey));
}

using Comp4LineFieldTest = Comp4CornerIconTest<qev::LineTextField>;

TEST_F(Comp4LineFieldTest, CreationLooksAsTheFormsExpect) {
    auto field = makeField();
    EXPECT_EQ(field->font(), qev::UIFont::R1_17());
    EXPECT_EQ(field->textAlignment(), gfx::TextAlignment::left);
    EXPECT_EQ(field->tintColor(), UIColor::primary::main::green());
    EXPECT_EQ(field->textColor(), qev::dynamicThemeColor<UIColor::sub::one>());
    EXPECT_EQ(field->bottomLineColor(), UIColor::states::inactive());
    EXPECT_EQ(field->layer()->borderWidth(), 0);

    auto line = comp4LineView(*field);
    // The line takes the bottom 2 of the 40. The icon is centred in the 38 above it, (38 - 24) / 2
    // = 7, where the bordered field centres it in the full height and gets 8.
    EXPECT_EQ(line->frame(), (gfx::Rect{0, 38, 300, 2}));
    EXPECT_EQ(icon(*field)->frame(), (gfx::Rect{264, 7, 24, 24}));
    // The logger's warnings are collected by the base fixture, so contradictory constraints would
    // show up here even if the frames came out right.
    EXPECT_FALSE(loggedConflict());
}

TEST_F(Comp4LineFieldTest, LineFollowsEditingAndTheColoursGiven) {
    auto field = makeField();
    auto line = comp4LineView(*field);

    tapIn(field, {20, 20});
    EXPECT_EQ(line->backgroundColor(), UIColor::states::active());
    // The focus colour goes to the layer's border, which has no width here.
    EXPECT_EQ(field->layer()->borderColor(), UIColor::states::active());
    // Dismissing the keyboard also takes the focus away, which ends editing and returns the line
    // to its inactive colour.
    ui::Keyboard::shared().hide();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(line->backgroundColor(), UIColor::states::inactive());
    EXPECT_EQ(field->layer()->borderColor(), Color::clear());

    field->setBottomLineColor(UIColor::primary::violet());
    EXPECT_EQ(line->backgroundColor(), UIColor::primary::violet());

    // The binder paints the line and leaves the property alone.
    field->rx().bottomLineColor().onNext(UIColor::states::wrong());
    EXPECT_EQ(line->backgroundColor(), UIColor::states::wrong());
    EXPECT_EQ(field->bottomLineColor(), UIColor::primary::violet());
    // No colour means a clear line, not a return to the colour held by the property.
    field->rx().bottomLineColor().onNext(std::nullopt);
    EXPECT_EQ(line->backgroundColor(), Color::clear());
}

using Comp4BorderFieldTest = Comp4CornerIconTest<qev::BorderTextField>;

TEST_F(Comp4BorderFieldTest, BorderFollowsTheFocus) {
    auto field = makeField();
    EXPECT_EQ(field->layer()->borderWidth(), 2);
    EXPECT_EQ(field->layer()->cornerRadius(), 16);
    EXPECT_EQ(field->font(), qev::UIFont::R1_17());
    EXPECT_EQ(field->textColor(), qev::dynamicThemeColor<UIColor::sub::one>());
    // Centred vertically, 12 inside the right edge.
    EXPECT_EQ(icon(*field)->frame(), (gfx::Rect{264, 8, 24, 24}));

    // Giving up the focus outside editing sends no editing event: the
    // border stays clear.
    field->resignFirstResponder();
    EXPECT_EQ(field->layer()->borderColor(), Color::clear());

    // Runs with and without text, since the border must depend on the focus alone.
    for (const char* text : {"", "text"}) {
        SCOPED_TRACE(text);
        field->setText(std::string(text));
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(field->layer()->borderColor(), UIColor::states::active());
        ASSERT_TRUE(field->resignFirstResponder());
        EXPECT_EQ(field->layer()->borderColor(), UIColor::states::inactive());
    }

    // Focus on a wrong field paints it active: the focus does not look at
    // the wrong state.
    field->setIsWrong(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(field->layer()->borderColor(), UIColor::states::active());
}

// Needs only the fixture's root view and clock, so a plain view stands in for a field.
TEST_F(Comp4LineFieldTest, ShakeWithoutDurationRunsItsCompletionAtOnce) {
    auto view = ui::View::make({0, 0, 10, 10});
    root->addSubview(view);
    int done = 0;
    qev::UIView::shake(*view, qev::UIView::ShakeDirection::vertical, 0, qev::UIView::ShakeAnimationType::linear,
                       [&] { ++done; });
    // The clock has not moved since the call: with a duration of 0 the completion runs inside
    // `shake` itself and no animation is added.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(view->layer()->hasAnimations());

    qev::UIView::shake(*view, qev::UIView::ShakeDirection::vertical, 0.5, qev::UIView::ShakeAnimationType::linear,
                       [&] { ++done; });
    auto shake =
        std::dynamic_pointer_cast<ui::KeyframeAnimation>(view->layer()->animation(qev::UIView::shakeAnimationKey));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath(), "transform.translation.y");
    // Reaches the end of the half second exactly, which is enough for the completion to fire, and
    // it fires once.
    advance(0.5);
    EXPECT_EQ(done, 2);
}

}  // namespace comp4_text_field_tests
