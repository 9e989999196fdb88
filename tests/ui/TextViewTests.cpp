/*
 * Drives ui::TextView by typing, replacing its text and measuring it, then checks the stored text,
 * delegate calls, posted notifications, content size and line layout. The fixture puts a fresh 200
 * by 60 view in the window for each test, with a delegate that counts changes and can turn an
 * insertion down. Expected scroll offsets and line widths rest on that frame, so changing it means
 * changing numbers in the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ControlsTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/TextView.h"

namespace textviewtests {

using controlstest::ControlsTest;

// Refuses an insertion that is exactly "!" and counts the changes it is told of, so one object
// covers both the veto and the report of accepted edits.
class CountingDelegate : public ui::TextViewDelegate {
public:
    bool shouldChangeTextIn(ui::TextView&, foundation::TextRange, const std::string& text) override {
        return text != "!";
    }
    void textViewDidChange(ui::TextView&) override { ++changes; }
    int changes = 0;
};

class TextViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        view = ui::TextView::make({0, 100, 200, 60});
        window->addSubview(view);
        view->setDelegate(delegate);
    }
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
    std::shared_ptr<ui::TextView> view;
};

TEST_F(TextViewTest, TypingBreaksLinesAndTellsTheDelegate) {
    int notifications = 0;
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::TextView::textDidChangeNotification, view, [&](const foundation::Notification&) { ++notifications; });
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("첫 줄");
    view->insertText("\n");
    // The delegate turns this one down, so four insertions make three changes.
    view->insertText("!");
    view->insertText("둘째 줄");
    EXPECT_EQ(view->text(), "첫 줄\n둘째 줄");
    EXPECT_EQ(delegate->changes, 3);
    EXPECT_EQ(notifications, 3);

    // Replacing the text from code does not count as typing: neither counter moves.
    view->setText("코드");
    EXPECT_EQ(delegate->changes, 3);
    EXPECT_EQ(notifications, 3);
    // The block refers to a local counter, so it has to be removed before the test returns.
    foundation::NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(TextViewTest, KeepsLineBreaksAndTabsButNoOtherControlCharacters) {
    // The NUL is appended as a single char because a plain literal would end there on conversion
    // to a string. NUL, U+001B and U+0090 must vanish, while U+0085 and U+2028 stay as line
    // breaks.
    const std::string in = std::string("첫 줄\r\n둘째") + '\0' + " 줄\t끝\x1B\n셋\u0085넷\u2028다섯\u0090";
    const std::string kept = "첫 줄\r\n둘째 줄\t끝\n셋\u0085넷\u2028다섯";
    view->setText(in);
    EXPECT_EQ(view->text(), kept);
    view->setAttributedText(gfx::AttributedString(in));
    EXPECT_EQ(view->text(), kept);
    EXPECT_EQ(view->attributedText().string(), kept);

    view->setText(std::nullopt);
    view->insertText(in);
    EXPECT_EQ(view->text(), kept);
    // The setText calls reported nothing, and the whole insertion is one edit however many
    // characters were filtered out.
    EXPECT_EQ(delegate->changes, 1);
    // A key that is a control character is no edit.
    view->insertText(std::string(1, '\0'));
    EXPECT_EQ(delegate->changes, 1);
}

TEST_F(TextViewTest, ContentGrowsAndScrollsToTheInsertionPoint) {
    const gfx::Size empty = view->contentSize();
    EXPECT_EQ(empty.height, 16);  // the insets alone
    for (int i = 0; i < 8; ++i) view->insertText("한 줄 더\n");
    const gfx::Size full = view->contentSize();
    EXPECT_GT(full.height, 60);
    // Typing leaves the insertion point at the end, so the offset is the content height less the
    // 60-point frame.
    EXPECT_EQ(view->contentOffset().y, full.height - 60);
    view->setContentOffset({0, -50});
    EXPECT_EQ(view->contentOffset().y, 0);
}

TEST_F(TextViewTest, WithoutScrollingItSizesToItsText) {
    view->setScrollEnabled(false);
    view->setText("하나\n둘\n셋");
    const gfx::Size size = view->sizeThatFits({200, 0});
    EXPECT_EQ(size.width, 200);
    EXPECT_EQ(view->intrinsicContentSize().height, size.height);
    EXPECT_GT(size.height, 3 * 12);
}

TEST_F(TextViewTest, NotEditableRefusesFocusAndTyping) {
    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());
    view->insertText("x");
    EXPECT_EQ(view->text(), "");
}

TEST_F(TextViewTest, ALongWordOrClusterMeasuresAndDrawsWhole) {
    auto repeated = [](std::string_view piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        // A lower bound only: 100,000 letters on 1000 lines is 100 letters in 190 points, which
        // holds as long as a letter is wider than 1.9 points.
        double fewestLines;  // at the view's 190-point wrap width
    };
    const Case cases[] = {
        {"a word of 100,000 letters", repeated("a", 100000), 1000},
        {"a letter and 100,000 combining acutes", "a" + repeated("\u0301", 100000), 1},
        {"a letter and 100,000 U+200D", "a" + repeated("\u200D", 100000), 1},
    };
    const double lineHeight = gfx::TextLayout("가", view->font()).size().height;
    for (const Case& c : cases) {
        view->setText(c.text);
        const gfx::Size size = view->sizeThatFits({200, 0});
        EXPECT_EQ(size.width, 200) << c.name;
        EXPECT_GE(size.height, c.fewestLines * lineHeight) << c.name;
        const gfx::TextLayout layout = view->layoutForWidth(200);
        // The last line has to end at the full UTF-16 length, which shows that no tail was
        // dropped.
        EXPECT_EQ(layout.lines().back().range.end(), foundation::Text::utf16Length(c.text)) << c.name;
        for (const auto& line : layout.lines()) EXPECT_LE(line.frame.width(), 190 + 1e-6) << c.name;
        gfx::Canvas canvas(view->bounds().size, 1);
        view->draw(canvas, view->bounds());
        EXPECT_GT(view->contentSize().height, 0) << c.name;
    }
}

}  // namespace textviewtests
