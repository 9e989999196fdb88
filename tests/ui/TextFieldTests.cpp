/*
 * Exercises a text field through the paths by which text and focus reach it: direct calls, the
 * shared keyboard, paste, taps and code that sets values. The fixture puts one field in a window
 * and writes its editing events and its change notification into a single log, so a test can
 * compare their exact order as well as their number. A recording delegate adds a second trace, of
 * the questions the field asks before it acts, and can answer no. Many tests clear one of these
 * traces halfway, so what a later check expects depends on where the last clear stands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ControlsTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

namespace textfieldtests {

using controlstest::ControlsTest;
using ui::ControlEvent;

// Records every call, and refuses what it is told to.
class RecordingDelegate : public ui::TextFieldDelegate {
public:
    // Questions and notices share one list, so a test can check the order in which the field asks
    // and then reports. The question is recorded before the answer is given, so a refused begin
    // still leaves its entry.
    bool textFieldShouldBeginEditing(ui::TextField&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(ui::TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(ui::TextField&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(ui::TextField&) override { calls.push_back("didEnd"); }
    bool shouldChangeCharactersIn(ui::TextField&, foundation::TextRange range, const std::string& text) override {
        // The range and the text are stored before the verdict, so both lists also hold edits that
        // were then refused. Entries at the same index belong to the same edit.
        ranges.push_back(range);
        replacements.push_back(text);
        // The predicate says what to refuse, the reverse of this method's result: true from refuse
        // means false to the field. With no predicate set, everything is allowed.
        return !refuse || !refuse(text);
    }
    bool textFieldShouldClear(ui::TextField&) override {
        calls.push_back("shouldClear");
        return allowClear;
    }
    bool textFieldShouldReturn(ui::TextField&) override {
        calls.push_back("shouldReturn");
        return true;
    }

    bool allowBegin = true;
    bool allowEnd = true;
    bool allowClear = true;
    std::function<bool(const std::string&)> refuse;
    std::vector<std::string> calls;
    std::vector<foundation::TextRange> ranges;
    std::vector<std::string> replacements;
};

class TextFieldTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The base set-up runs first because placedField adds the field to the window inherited
        // from it.
        field = placedField({20, 100, 300, 40});
        // Observation is limited to this one field, so a second field placed by a test can add
        // events to the log but no "notification" entries.
        observer = foundation::NotificationCenter::defaultCenter().addObserver(
            ui::TextField::textDidChangeNotification, field,
            [this](const foundation::Notification&) { log.push_back("notification"); });
    }
    void TearDown() override {
        // The observer's callback captures the fixture, while the default center is shared and
        // outlives it. Without this removal, a later notification could call into a destroyed
        // test.
        foundation::NotificationCenter::defaultCenter().removeObserver(observer);
        ControlsTest::TearDown();
    }

    std::shared_ptr<ui::TextField> placedField(gfx::Rect frame) {
        auto f = ui::TextField::make(frame);
        window->addSubview(f);
        // The action captures a raw pointer, since a shared one held by the field's own action
        // would keep the field alive in a cycle.
        f->addAction(
            [this, raw = f.get()](ui::Control& sender, ControlEvent e) {
                // The comparison is made when an event arrives, not when the action is added,
                // because during SetUp the field member is still unset while this method runs. The
                // fixture's own field logs plain names such as "begin"; a further field logs
                // "other begin".
                std::string who = &sender == raw && raw == field.get() ? "" : "other ";
                switch (e) {
                    case ControlEvent::editingDidBegin:
                        log.push_back(who + "begin");
                        break;
                    case ControlEvent::editingChanged:
                        log.push_back(who + "changed");
                        break;
                    case ControlEvent::editingDidEnd:
                        log.push_back(who + "end");
                        break;
                    default:
                        break;
                }
            },
            ControlEvent::editingDidBegin | ControlEvent::editingChanged | ControlEvent::editingDidEnd);
        return f;
    }

    std::shared_ptr<ui::TextField> field;
    // Kept only so that TearDown can hand it back to the center.
    foundation::NotificationCenter::Observer observer;
    // Events and notifications go into the same list, which is what lets a test see that "changed"
    // comes before "notification".
    std::vector<std::string> log;
};

TEST_F(TextFieldTest, TypingSendsEditingEventsAndSettingTextInCodeDoesNot) {
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("김");
    field->insertText("철수");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "김철");
    // Three calls make three edits: the two-character insert counts as one, and so does the
    // deletion. Each gives "changed" followed by "notification".
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "changed", "notification", "changed", "notification", "changed",
                                             "notification"}));

    log.clear();
    field->setText("홍길동");
    field->setAttributedText(gfx::AttributedString("이몽룡"));
    // Setting no text reads back as an empty string, and like the two setters above it leaves the
    // log untouched.
    field->setText(std::nullopt);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(TextFieldTest, TheKeyboardTypesIntoTheFocusedField) {
    auto& keyboard = ui::Keyboard::shared();
    // With no field focused the keyboard has nowhere to type and reports false.
    EXPECT_FALSE(keyboard.type("x"));
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_TRUE(keyboard.type("한글1"));
    EXPECT_TRUE(keyboard.deleteBackward());
    EXPECT_EQ(field->text(), "한글");
    // The keyboard delivers its text character by character, unlike one insertText call: three
    // characters typed and one deleted make four changes.
    EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "notification"), 4);
    // Hiding the keyboard also ends the edit of the focused field, so "end" is the last entry.
    keyboard.hide();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(log.back(), "end");
}

TEST_F(TextFieldTest, PasteIsOneEditOnOneLine) {
    // The field has not been focused here, so paste works without an edit in progress. The line
    // break becomes a space instead of being dropped, which keeps the two words apart.
    field->paste("서울시\n강남구");
    EXPECT_EQ(field->text(), "서울시 강남구");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "notification"}));
    log.clear();
    field->clear();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "notification"}));
    // Clearing or deleting in a field that is already empty is no edit, so the log keeps the two
    // entries of the first clear.
    field->clear();
    field->deleteBackward();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TextFieldTest, KeepsOnlyWhatItCanDrawWhicheverWayTextComesIn) {
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    struct Case {
        const char* what;
        std::string in;
        std::string kept;
    };
    // Strings holding a NUL are given an explicit length, as the literal would otherwise end
    // there. Some literals are split because a hex escape would swallow a following letter such as
    // b. Only the control character itself goes: after ESC is removed, "[0m" stays as ordinary
    // text. A CR LF pair gives one space, not two, and U+0085 gives a space although it lies in
    // the C1 range whose other samples vanish.
    const Case cases[] = {
        {"a NUL inside a name", std::string("Kim\0Lee", 7), "KimLee"},
        {"other C0 controls and DEL", "a\x01" "b\x1B[0m\x7F" "c", "ab[0mc"},
        {"C1 controls", "p\u0080q\u009F" "r", "pqr"},
        {"line breaks of every kind", "서울시\r\n강남구\r역삼동\u0085" "1\u2028" "2\u2029" "3", "서울시 강남구 역삼동 1 2 3"},
        {"tabs, joiners and direction marks", "a\tb 👩\u200D👧 \u200Fשלום", "a\tb 👩\u200D👧 \u200Fשלום"},
        {"nothing but controls", std::string("\0\a\x1F", 3), ""},
    };
    for (const Case& c : cases) {
        field->setText(c.in);
        EXPECT_EQ(field->text(), c.kept) << "setText: " << c.what;
        field->setAttributedText(gfx::AttributedString(c.in));
        EXPECT_EQ(field->text(), c.kept) << "setAttributedText: " << c.what;
        EXPECT_EQ(field->attributedText().string(), c.kept) << "setAttributedText: " << c.what;

        // Pasted: the delegate is asked about what would be kept, and a
        // paste that keeps nothing is no edit at all.
        field->setText(std::nullopt);
        // Both traces are emptied after the field is reset, so the checks below see the paste
        // alone.
        delegate->replacements.clear();
        log.clear();
        field->paste(c.in);
        EXPECT_EQ(field->text(), c.kept) << "paste: " << c.what;
        // Where nothing is kept, the expected list has no entries at all, which differs from one
        // entry holding an empty string.
        EXPECT_EQ(delegate->replacements, c.kept.empty() ? std::vector<std::string>{} : std::vector{c.kept})
            << "paste: " << c.what;
        EXPECT_EQ(log, c.kept.empty() ? std::vector<std::string>{} : (std::vector<std::string>{"changed", "notification"}))
            << "paste: " << c.what;
    }

    // Attributed text keeps each kept character's attributes.
    gfx::AttributedString name("Kim", gfx::TextAttributes{.foregroundColor = gfx::Color::systemRed()});
    // The NUL stands at index 3 of the source and L at index 4. Once the NUL is dropped, L moves
    // to index 3 and must still be blue, while m at index 2 stays red. Filtering the text without
    // moving the attributes along would fail here.
    name.append(std::string("\0Lee", 4), gfx::TextAttributes{.foregroundColor = gfx::Color::systemBlue()});
    field->setAttributedText(name);
    EXPECT_EQ(field->attributedText().string(), "KimLee");
    EXPECT_EQ(field->attributedText().attributes(2).foregroundColor, gfx::Color::systemRed());
    EXPECT_EQ(field->attributedText().attributes(3).foregroundColor, gfx::Color::systemBlue());

    // Typed key by key, and inserted at once: a key that is a control
    // character changes nothing and sends nothing.
    field->setText(std::nullopt);
    ASSERT_TRUE(field->becomeFirstResponder());
    log.clear();
    // The keyboard reports success for the whole string although one of its seven keys is a NUL;
    // only the other six count as changes.
    EXPECT_TRUE(ui::Keyboard::shared().type(std::string("Kim\0Lee", 7)));
    EXPECT_EQ(field->text(), "KimLee");
    EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 6);
    field->insertText(" \x02" "Park\x7F");
    EXPECT_EQ(field->text(), "KimLee Park");
}

TEST_F(TextFieldTest, FirstResponderSendsBeginAndEnd) {
    auto other = placedField({20, 200, 300, 40});
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    // Moving focus ends one edit before the other begins.
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->resignFirstResponder());
    // The second field's begin is logged after the first field's end, so at no point in the log
    // are two edits open at once.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "other begin", "other end"}));
    // Resigning a field that is not editing sends nothing.
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TextFieldTest, DisabledFieldRefusesFocusAndDisablingEndsAnEdit) {
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), nullptr);
    // A disabled field ignores inserted text as well as focus.
    field->insertText("x");
    EXPECT_EQ(field->text(), "");

    field->setEnabled(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setEnabled(false);
    EXPECT_FALSE(field->isFirstResponder());
    // The log was not cleared since the start, so this also shows that the refused focus and the
    // ignored insert sent nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(TextFieldTest, FieldOutsideAWindowCannotEdit) {
    auto loose = ui::TextField::make();
    // A field can become first responder only inside a window, and this one was never added to
    // one.
    EXPECT_FALSE(loose->becomeFirstResponder());
    EXPECT_FALSE(loose->isEditing());
}

TEST_F(TextFieldTest, DelegateSeesUtf16RangesAndCanRefuse) {
    auto delegate = std::make_shared<RecordingDelegate>();
    // Returning true refuses the edit, so only "x" is turned down.
    delegate->refuse = [](const std::string& text) { return text == "x"; };
    field->setDelegate(delegate);
    field->insertText("한");
    field->insertText("😀");
    field->insertText("x");
    field->insertText("1");
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->text(), "한");
    // Each pair is a start and a length in UTF-16 units, before the edit. "한" takes one unit and
    // the emoji two, so "x" is asked for at 3. As it is refused, "1" is asked for at 3 too. The
    // deletions then cover {3, 1} for "1" and {1, 2} for the emoji, whose two units go together.
    const std::vector<foundation::TextRange> expected = {{0, 0}, {1, 0}, {3, 0}, {3, 0}, {3, 1}, {1, 2}};
    EXPECT_EQ(delegate->ranges, expected);
    EXPECT_EQ(delegate->replacements, (std::vector<std::string>{"한", "😀", "x", "1", "", ""}));
    // The refused edit sent nothing: five changes for six asks.
    EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 5);
}

TEST_F(TextFieldTest, DelegateDecidesOnBeginAndEnd) {
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    delegate->allowBegin = true;
    EXPECT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    // Leaving the window ends the edit anyway.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    // The first "shouldBegin" is the refused one and has no "didBegin" after it. "shouldEnd"
    // appears twice because the delegate is asked again when the field leaves its window, but its
    // refusal no longer counts there and "didEnd" follows.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin", "shouldEnd", "shouldEnd", "didEnd"}));
}

TEST_F(TextFieldTest, ReturnKeyAsksTheDelegateAndEndsOnExitWhenListenedTo) {
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Inserted as typing, a line break acts as the return key: the delegate is asked and no
    // character is added. In a paste it would become a space.
    field->insertText("\n");
    EXPECT_TRUE(field->isEditing());  // nothing listens to the exit event...
    EXPECT_EQ(field->text(), "");

    field->addAction([this] { log.push_back("exit"); }, ControlEvent::editingDidEndOnExit);
    // The text before the break is inserted first, as one change, and only then is the return key
    // handled.
    field->insertText("12\n");
    EXPECT_EQ(field->text(), "12");
    EXPECT_FALSE(field->isEditing());  // ...now something does.
    // The exit event comes before the end of the edit, and the first return, which nothing
    // listened to, left no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "changed", "notification", "exit", "end"}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldReturn", "shouldReturn",
                                                         "shouldEnd", "didEnd"}));
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerCharacter) {
    field->setText("pw한글😀");
    field->setSecureTextEntry(true);
    // Bullets count whole characters, not bytes or UTF-16 units: the emoji takes two units, yet
    // five characters give five bullets.
    EXPECT_EQ(field->displayedText(), "•••••");
    EXPECT_EQ(field->text(), "pw한글😀");
    // The description must not reveal the secret either, since hiding it on screen would be of
    // little use if it turned up in logged output.
    EXPECT_EQ(field->description().find("pw"), std::string::npos);
    field->setSecureTextEntry(false);
    EXPECT_EQ(field->displayedText(), "pw한글😀");
}

TEST_F(TextFieldTest, ClearButtonShowsByModeAndClearsAsAUserEdit) {
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    field->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    field->setText("01012345678");
    // The field has text but is not being edited, so this mode keeps the button hidden until focus
    // arrives.
    EXPECT_FALSE(field->isClearButtonVisible());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isClearButtonVisible());
    const gfx::Rect clear = field->clearButtonRect(field->bounds());
    // Room for the button is taken from the editing rectangle only. The text rectangle still
    // reaches the full width of 300, even while the button shows.
    EXPECT_LE(field->editingRect(field->bounds()).maxX(), clear.minX());
    EXPECT_EQ(field->textRect(field->bounds()).maxX(), 300);

    // The button's rectangle is in the field's own coordinates, so its centre is converted before
    // it is used as a tap position.
    const gfx::Point onClear = field->convertTo(gfx::Point{clear.midX(), clear.midY()}, nullptr);
    delegate->allowClear = false;
    tap(onClear);
    EXPECT_EQ(field->text(), "01012345678");
    delegate->allowClear = true;
    // Drops the "begin" logged when the field took focus, so that only the accepted clear is
    // compared below.
    log.clear();
    tap(onClear);
    EXPECT_EQ(field->text(), "");
    // Editing goes on, but the button hides because there is no longer any text to clear.
    EXPECT_FALSE(field->isClearButtonVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "notification"}));
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextFieldTest, TapMakesTheFieldFirstResponder) {
    tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST_F(TextFieldTest, AccessoryViewsNarrowTheTextRect) {
    auto left = ui::View::make({0, 0, 37, 24});
    auto right = ui::View::make({0, 0, 24, 24});
    field->setLeftView(left);
    field->setLeftViewMode(ui::TextFieldViewMode::always);
    field->setRightView(right);
    field->setRightViewMode(ui::TextFieldViewMode::unlessEditing);
    // The accessory views get their frames during layout, so it is forced before they are read.
    field->layoutIfNeeded();
    // Both views are centred vertically: (40 - 24) / 2 = 8. The right one starts at 300 - 24 =
    // 276.
    EXPECT_EQ(left->frame(), (gfx::Rect{0, 8, 37, 24}));
    EXPECT_EQ(right->frame(), (gfx::Rect{276, 8, 24, 24}));
    EXPECT_EQ(field->textRect(field->bounds()), (gfx::Rect{37, 0, 300 - 37 - 24, 40}));
    // The right view shows only outside editing, so the editing rectangle gives up just the 37 of
    // the left view and is 263 wide, against 239 for the text rectangle.
    EXPECT_EQ(field->editingRect(field->bounds()), (gfx::Rect{37, 0, 300 - 37, 40}));
    ASSERT_TRUE(field->becomeFirstResponder());
    // The right view is hidden by the layout pass that follows the change of focus.
    field->layoutIfNeeded();
    EXPECT_TRUE(right->isHidden());
}

// A field that styles its own placeholder and text area, as form fields do.
class InsetField : public ui::TextField {
public:
    void setPlaceholder(std::optional<std::string> placeholder) override {
        // The base call comes first because it builds an attributed placeholder in the default
        // style, which the grey one then replaces. In the other order the default would win.
        ui::TextField::setPlaceholder(placeholder);
        // With no placeholder the base call has already cleared it, and there is no string to
        // dereference.
        if (!placeholder) return;
        setAttributedPlaceholder(gfx::AttributedString(*placeholder, {.foregroundColor = gfx::Color::gray()}));
    }
    gfx::Rect textRect(const gfx::Rect& bounds) const override { return bounds.inset({11, 10, 11, 10}); }
    gfx::Rect editingRect(const gfx::Rect& bounds) const override { return textRect(bounds); }
};

TEST_F(TextFieldTest, PlaceholderAndRectsCanBeOverridden) {
    // Built directly, since the make function used elsewhere returns a plain text field.
    auto f = std::make_shared<InsetField>();
    f->setFrame({0, 0, 200, 40});
    f->setPlaceholder("이름");
    EXPECT_EQ(f->placeholder(), "이름");
    ASSERT_TRUE(f->attributedPlaceholder());
    EXPECT_EQ(f->attributedPlaceholder()->attributes(0).foregroundColor, gfx::Color::gray());
    // The class does not override placeholderRect, so this shows that the base derives it from the
    // overridden rectangles. The insets run top, left, bottom, right: 200 - 10 - 10 = 180 wide and
    // 40 - 11 - 11 = 18 high.
    EXPECT_EQ(f->placeholderRect(f->bounds()), (gfx::Rect{10, 11, 180, 18}));

    auto plain = ui::TextField::make();
    plain->setPlaceholder("주소");
    EXPECT_EQ(plain->attributedPlaceholder()->attributes(0).foregroundColor, gfx::Color::placeholderText());
    EXPECT_EQ(plain->attributedPlaceholder()->attributes(0).font, plain->font());
    plain->setPlaceholder(std::nullopt);
    EXPECT_FALSE(plain->attributedPlaceholder());
}

TEST_F(TextFieldTest, KeepsAtMostWhatAFormCanUseAndDrawsWhatItKeeps) {
    auto delegate = std::make_shared<RecordingDelegate>();
    field->setDelegate(delegate);
    auto repeated = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    std::string megabyte;
    while (megabyte.size() < (1u << 20)) megabyte += "서울시 강남구 테헤란로 ";
    // The bound counts UTF-16 units, as the length check further down does, not bytes or
    // characters.
    const std::size_t bound = ui::TextField::maximumLength;
    struct Case {
        const char* what;
        std::string in;
        std::string kept;
    };
    // Text is cut only between whole characters. A letter with its 100,000 accents is one
    // character, so nothing of it is kept. The family takes 2 + 1 + 2 = 5 units where 3 are free;
    // its first emoji alone would fit, but the sequence is left out as a unit. The first case can
    // be cut by plain unit count, since each of its characters is one unit.
    const Case cases[] = {
        {"a pasted megabyte", megabyte, *foundation::Text::substring(megabyte, foundation::TextRange{0, bound})},
        {"a word of 100,000 letters", repeated("a", 100000), repeated("a", bound)},
        {"a letter and 100,000 combining acutes: one character past the bound", "a" + repeated("\u0301", 100000), ""},
        {"emoji take two units each and are never halved", repeated("😀", bound), repeated("😀", bound / 2)},
        {"a family that would end past the bound stays out", repeated("a", bound - 3) + "👩\u200D👧",
         repeated("a", bound - 3)},
        {"what fits is kept whole", "김철수", "김철수"},
    };
    for (const Case& c : cases) {
        field->setText(c.in);
        EXPECT_EQ(field->text(), c.kept) << "setText: " << c.what;
        field->setAttributedText(gfx::AttributedString(c.in));
        EXPECT_EQ(field->attributedText().string(), c.kept) << "setAttributedText: " << c.what;

        field->setText(std::nullopt);
        delegate->replacements.clear();
        field->paste(c.in);
        EXPECT_EQ(field->text(), c.kept) << "paste: " << c.what;
        // The delegate is asked about the text already cut to the bound, and not at all when
        // nothing is left.
        EXPECT_EQ(delegate->replacements, c.kept.empty() ? std::vector<std::string>{} : std::vector{c.kept})
            << "paste: " << c.what;
        EXPECT_LE(foundation::Text::utf16Length(field->text()), bound) << c.what;

        // Drawn while not editing, cut with an ellipsis where it runs out.
        gfx::Canvas canvas(field->bounds().size, 1);
        // Stays false if no text is drawn, which is the right answer for the case that keeps
        // nothing.
        bool truncated = false;
        canvas.setTextObserver(
            [&](const gfx::TextLayout& layout, gfx::Point, const gfx::Rect&) { truncated = layout.isTruncated(); });
        field->draw(canvas, field->bounds());
        // The expected value comes from laying out the kept text without a width limit and
        // comparing it with the text rectangle, so the check does not depend on fixed font
        // measurements.
        EXPECT_EQ(truncated,
                  gfx::TextLayout(c.kept, field->font()).size().width > field->textRect(field->bounds()).width())
            << c.what;
    }

    // Full, the field takes nothing more; a replacement has the room of
    // what it replaces.
    field->setText(repeated("a", bound));
    delegate->replacements.clear();
    field->paste("b");
    field->insertText("b");
    EXPECT_EQ(field->text(), repeated("a", bound));
    // A full field drops the text before asking the delegate, so neither attempt is recorded.
    EXPECT_TRUE(delegate->replacements.empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    field->deleteBackward();
    field->paste("bcd");
    // Deleting one letter frees one unit, so only the first of the three pasted letters is kept.
    EXPECT_EQ(field->text(), repeated("a", bound - 1) + "b");
}

}  // namespace textfieldtests
