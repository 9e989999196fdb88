/*
 * Checks a text label against the text layout engine and against the pixels it draws. Expected
 * sizes are mostly not written as numbers: the same text is laid out directly with the same font
 * and rounded up, so the tests do not depend on one font's metrics. Drawing tests render onto a
 * canvas of the label's own size and look for ink or for a colour instead of comparing whole
 * pictures. Tests about constraints, interface style and touches put the label in the fixture's
 * window, where it gets its width or its style from outside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ControlsTestSupport.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace labeltests {

using controlstest::ControlsTest;

// Has to equal the label's default font, because the label helper sets none and its sizes are
// compared with layouts made in this one.
const gfx::Font kFont = gfx::Font::systemFont(17);

// Rounds up to whole points, first taking off a hair so that floating-point noise does not add
// one: 20.0000000001 stays 20, while 20.1 becomes 21.
gfx::Size ceiled(gfx::Size s) {
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

// The reference size for a label. With the default infinite width, lines break only where the text
// says so, and 0 lines means no limit.
gfx::Size measured(const std::string& text, int lines, double width = INFINITY) {
    gfx::TextLayoutOptions options;
    options.width = width;
    options.maximumNumberOfLines = lines;
    return ceiled(gfx::TextLayout(text, kFont, options).size());
}

std::shared_ptr<ui::Label> label(const std::string& text, int lines = 1) {
    auto l = ui::Label::make();
    l->setText(text);
    l->setNumberOfLines(lines);
    return l;
}

// First and last pixel rows with any ink.
std::pair<int, int> inkRows(const gfx::Image& image) {
    // Both stay at -1 when the image is blank, so a caller has to check the first row before using
    // the difference of two results.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y).a > 0) {
                if (first < 0) first = y;
                last = y;
                // One inked pixel settles the row. The first row is stored once, while the last is
                // overwritten by each inked row further down.
                break;
            }
        }
    }
    return {first, last};
}

// At scale 1 a pixel is a point, and the canvas starts out clear, so alpha marks the ink. The
// label needs a frame beforehand, since the canvas takes its size from the bounds.
gfx::Image drawn(ui::Label& l) {
    gfx::Canvas canvas(l.bounds().size, 1);
    l.draw(canvas, l.bounds());
    return canvas.makeImage();
}

class LabelTest : public ControlsTest {};

TEST_F(LabelTest, IntrinsicSizeIsTheTextLayoutRoundedUp) {
    struct Case {
        std::string text;
        int lines;
        // Kept apart from the limit because 0 lines means as many as the text needs, and a limit
        // of 1 cuts a two-line text to one.
        int expectedLines;
    };
    const std::vector<Case> cases = {
        {"안녕하세요", 1, 1},
        {"송금 받는 분\n계좌번호를 입력해 주세요", 0, 2},
        {"송금 받는 분\n계좌번호를 입력해 주세요", 1, 1},
        {"하나\n둘\n셋", 2, 2},
    };
    const double oneLine = measured("가", 1).height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / lines " + std::to_string(c.lines));
        auto l = label(c.text, c.lines);
        gfx::Size size = l->intrinsicContentSize();
        EXPECT_EQ(size, measured(c.text, c.lines));
        EXPECT_EQ(size.width, std::ceil(size.width));
        // The one-line height was rounded up by less than a point, so n times that height can be
        // off by up to n points.
        EXPECT_NEAR(size.height, oneLine * c.expectedLines, c.expectedLines);
        // An offered size of zero counts as no limit, not as a width to squeeze the text into.
        EXPECT_EQ(l->sizeThatFits({0, 0}), size);
    }
}

TEST_F(LabelTest, WithoutTextItHasNoSize) {
    auto l = ui::Label::make();
    EXPECT_EQ(l->intrinsicContentSize(), (gfx::Size{0, 0}));
    l->setText("");
    EXPECT_EQ(l->intrinsicContentSize(), (gfx::Size{0, 0}));
    EXPECT_EQ(l->textRect({0, 0, 100, 100}, 0).size, (gfx::Size{0, 0}));
    // Text that takes no width is 0 wide, not -0.
    l->setText("\u200E\u2066\u200F");
    EXPECT_EQ(l->intrinsicContentSize().width, 0);
    // Negative zero compares equal to 0, so the check above cannot tell them apart and the sign
    // bit has to be read. Rounding up a tiny negative number, such as -1e-9, gives exactly that
    // value.
    EXPECT_FALSE(std::signbit(l->intrinsicContentSize().width));
    EXPECT_FALSE(std::signbit(l->sizeThatFits({390, 0}).width));
}

TEST_F(LabelTest, SizeThatFitsWrapsAtTheOfferedWidth) {
    const std::string text = "고객님의 소중한 정보를 안전하게 보호하기 위해 본인 인증을 진행합니다";
    auto l = label(text, 0);
    // The offered height of 10 is no limit: the result equals a layout restricted in width alone.
    gfx::Size narrow = l->sizeThatFits({150, 10});
    EXPECT_LE(narrow.width, 150);
    EXPECT_EQ(narrow, measured(text, 0, 150));
    // More than twice the one-line height means that the text took at least three lines.
    EXPECT_GT(narrow.height, l->sizeThatFits({0, 0}).height * 2);
}

// A multi-line label between two edges wraps at the width the layout pass
// gives it, and its height follows the wrapped text.
TEST_F(LabelTest, MultiLineLabelUnderConstraintsWrapsAtItsLaidOutWidth) {
    const std::string text = "입력하신 정보는 본인 확인 용도로만 사용되며, 확인이 끝나면 안전하게 삭제됩니다.";
    auto l = label(text, 0);
    auto below = ui::View::make();
    window->addSubview(l);
    window->addSubview(below);
    l->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(100);
        make.left.right.equalToSuperview().inset(24);
    });
    below->makeConstraints([&](ui::ConstraintMaker& make) {
        // Hangs on the label's bottom edge, so the wrapped height has to reach other views'
        // constraints within the same layout pass.
        make.top.equalTo(l->bottom()).offset(10);
        make.left.equalToSuperview();
        make.width.height.equalTo(10);
    });
    window->layoutIfNeeded();

    // The window is 390 wide and the inset of 24 applies on both sides, which leaves 342.
    const double width = 390 - 48;
    EXPECT_EQ(l->frame().size.width, width);
    EXPECT_EQ(l->frame().size.height, measured(text, 0, width).height);
    // Makes sure the text really wraps; on one line the height check would say nothing about the
    // width used.
    EXPECT_GE(l->layoutForDrawing(l->bounds().size).lineCount(), 2);
    EXPECT_EQ(below->frame().origin.y, l->frame().maxY() + 10);

    // A shorter text shrinks it back to one line in the next pass.
    l->setText("짧은 안내");
    // No constraint has changed, so the new height depends on setText making the label's old size
    // invalid.
    window->layoutIfNeeded();
    EXPECT_EQ(l->frame().size.height, measured("짧은 안내", 0).height);
}

TEST_F(LabelTest, UnconstrainedWidthFollowsTheLongestLine) {
    auto l = label("첫 줄\n두 번째 줄이 더 깁니다", 0);
    window->addSubview(l);
    // Only the position is fixed, so the label's own size decides the frame, with its longer
    // second line setting the width.
    l->makeConstraints([&](ui::ConstraintMaker& make) { make.left.top.equalToSuperview().offset(20); });
    window->layoutIfNeeded();
    EXPECT_EQ(l->frame().size, measured("첫 줄\n두 번째 줄이 더 깁니다", 0));
}

TEST_F(LabelTest, PreferredMaxLayoutWidthFixesTheWrapWidth) {
    const std::string text = "고객센터 운영시간은 평일 오전 9시부터 오후 6시까지입니다";
    auto l = label(text, 0);
    // No frame is set, so the wrap in the intrinsic size can come from this value alone.
    l->setPreferredMaxLayoutWidth(120);
    EXPECT_EQ(l->intrinsicContentSize(), measured(text, 0, 120));
}

TEST_F(LabelTest, DrawsTheTextCentredVertically) {
    auto tight = label("인증하기");
    tight->setTextColor(gfx::Color::black());
    // Fits the text exactly, so its ink rows serve as the baseline for the taller label.
    tight->setFrame({{0, 0}, tight->intrinsicContentSize()});
    auto tall = label("인증하기");
    tall->setTextColor(gfx::Color::black());
    tall->setFrame({0, 0, tight->bounds().size.width, 100});

    auto [tightTop, tightBottom] = inkRows(drawn(*tight));
    auto [tallTop, tallBottom] = inkRows(drawn(*tall));
    // A blank drawing would give -1 for both rows and make the differences below meaningless.
    ASSERT_GE(tightTop, 0);
    // Half of the spare height goes above the text. For a text 21 points high that is (100 - 21) /
    // 2 = 39.5, and the tolerance of 1 absorbs the half pixel.
    const double shift = (100 - tight->bounds().size.height) / 2;
    EXPECT_NEAR(tallTop - tightTop, shift, 1);
    EXPECT_NEAR(tallBottom - tightBottom, shift, 1);
}

TEST_F(LabelTest, LinesThatDoNotFitTheHeightAreDroppedAndTheLastTruncated) {
    const std::string text = "하나 둘 셋 넷 다섯 여섯 일곱 여덟 아홉 열 열하나 열둘 열셋 열넷 열다섯";
    auto l = label(text, 0);
    const double twoLines = measured("가\n가", 0).height;
    // The line count is unlimited, so the height of two lines is the only thing that can cut the
    // text here.
    l->setFrame({0, 0, 100, twoLines});
    gfx::TextLayout layout = l->layoutForDrawing(l->bounds().size);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_TRUE(layout.isTruncated());
}

// What an inset label does: draw in a smaller rectangle by overriding the
// drawing hook.
class InsetDrawingLabel : public ui::Label {
public:
    void drawText(gfx::Canvas& canvas, const gfx::Rect& rect) override {
        gfx::Rect inset = rect.inset({0, 14, 0, 0});
        // Noted before the base class draws, so a test can check the rectangle apart from the
        // pixels.
        drawnIn = inset;
        ui::Label::drawText(canvas, inset);
    }
    // Empty until the hook has run, which shows that draw goes through the override.
    std::optional<gfx::Rect> drawnIn;
};

TEST_F(LabelTest, DrawTextHookReceivesTheBoundsAndMovesTheText) {
    auto plain = label("서류");
    plain->setTextColor(gfx::Color::black());
    plain->setFrame({0, 0, 80, 30});
    auto inset = std::make_shared<InsetDrawingLabel>();
    inset->setText("서류");
    inset->setTextColor(gfx::Color::black());
    inset->setFrame({0, 0, 80, 30});

    gfx::Image a = drawn(*plain);
    gfx::Image b = drawn(*inset);
    ASSERT_TRUE(inset->drawnIn);
    // The inset of 14 is on the left side: x moves from 0 to 14 and the width shrinks from 80 to
    // 66.
    EXPECT_EQ(*inset->drawnIn, (gfx::Rect{14, 0, 66, 30}));
    // Scans column by column, so the first hit is the leftmost ink whatever its height; -1 means a
    // blank image.
    auto firstInkColumn = [](const gfx::Image& image) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            for (int y = 0; y < image.pixelHeight(); ++y) {
                if (image.pixelAt(x, y).a > 0) return x;
            }
        }
        return -1;
    };
    EXPECT_EQ(firstInkColumn(b) - firstInkColumn(a), 14);
}

TEST_F(LabelTest, TextRectPlacesAlignedTextInTheBounds) {
    auto l = label("확인");
    gfx::Size size = l->intrinsicContentSize();
    // Left alignment is the default, so the text keeps the origin of the bounds, (10, 5), and does
    // not start from zero.
    EXPECT_EQ(l->textRect({10, 5, 200, 40}, 1), (gfx::Rect{{10, 5}, size}));
    l->setTextAlignment(gfx::TextAlignment::center);
    EXPECT_EQ(l->textRect({10, 5, 200, 40}, 1).origin.x, 10 + (200 - size.width) / 2);
    l->setTextAlignment(gfx::TextAlignment::right);
    // The right edge of the bounds is 10 + 200 = 210, whatever the text's width.
    EXPECT_EQ(l->textRect({10, 5, 200, 40}, 1).maxX(), 210);
}

TEST_F(LabelTest, AttributedTextTakesTheLabelsAttributesWhereItHasNone) {
    auto l = ui::Label::make();
    gfx::AttributedString text("금액 ");
    text.append("100,000원", gfx::TextAttributes{.foregroundColor = gfx::Color::red()});
    l->setAttributedText(text);
    EXPECT_EQ(l->text(), "금액 100,000원");

    gfx::AttributedString shown = l->displayedText();
    EXPECT_EQ(shown.attributes(0).font, l->font());
    EXPECT_EQ(shown.attributes(0).foregroundColor, gfx::Color::label());
    // Index 4 falls inside the amount, counted in characters: two syllables and a space come
    // first. Counted in UTF-8 bytes it would still be in the second syllable.
    EXPECT_EQ(shown.attributes(4).foregroundColor, gfx::Color::red());

    // The label's colour and font go over the whole attributed text.
    l->setTextColor(gfx::Color::blue());
    l->setFont(gfx::Font::boldSystemFont(20));
    shown = l->displayedText();
    EXPECT_EQ(shown.attributes(4).foregroundColor, gfx::Color::blue());
    EXPECT_EQ(shown.attributes(4).font, gfx::Font::boldSystemFont(20));

    // Plain text drops the attributes.
    l->setText("plain");
    EXPECT_EQ(l->displayedText().runs().size(), 1u);
}

TEST_F(LabelTest, DefaultColourFollowsTheInterfaceStyle) {
    auto l = label("다크 모드");
    l->setFrame({{0, 0}, l->intrinsicContentSize()});
    window->addSubview(l);
    auto brightest = [&] {
        gfx::Image image = drawn(*l);
        int best = 0;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                auto p = image.pixelAt(x, y);
                // Considers fully opaque pixels only, which leaves out the soft edges of the
                // letters. Black text gives 0 and white text 255.
                if (p.a == 255) best = std::max(best, int(p.r));
            }
        }
        return best;
    };
    EXPECT_EQ(brightest(), 0);
    // The colour is not set again: the label picks up the window's style the next time it is
    // drawn.
    window->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(brightest(), 255);
}

TEST_F(LabelTest, LabelsTakeNoTouches) {
    auto l = label("터치");
    l->setFrame({0, 0, 100, 40});
    window->addSubview(l);
    // The point lies inside the label's frame, yet the window behind it is hit.
    EXPECT_EQ(window->hitTest({50, 20}, nullptr), window);
}

// The count is in repetitions, not bytes: U+0301 takes two bytes, so 100,000 of them make 200,000
// bytes.
std::string labelRepeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(LabelTest, LongWordsLongClustersAndLongTextsMeasureAndDraw) {
    // Each is measured at a phone's width and drawn: a word no line holds,
    // a cluster of a hundred thousand marks, a text of thousands of lines.
    std::string words;
    // Every third step adds the longer piece, starting with the first, until the text has at least
    // 400,000 bytes.
    for (std::size_t i = 0; words.size() < 400000; ++i) words += i % 3 ? "lorem " : "ipsum dolor ";
    struct Case {
        const char* name;
        std::string text;
        int lines;
        double fewestLines;  // at 390 points
    };
    // The line counts are lower bounds that hold for different fonts. 40,000 letters on 400 lines
    // would mean 100 letters in 390 points, and 400,000 / 70 is about 5,714 lines.
    const Case cases[] = {
        {"a word of 40,000 letters", labelRepeated("a", 40000), 1, 1},
        {"a word of 40,000 letters on as many lines as it takes", labelRepeated("a", 40000), 0, 400},
        {"a word of 100,000 letters on two lines", labelRepeated("a", 100000), 2, 2},
        {"a letter and 100,000 combining acutes", "a" + labelRepeated("\u0301", 100000), 1, 1},
        {"a letter and 100,000 U+200D", "a" + labelRepeated("\u200D", 100000), 1, 1},
        // Fewer than 70 of these characters fit a line.
        {"400 KB of words", words, 0, 400000.0 / 70},
    };
    const double lineHeight = measured("가", 1).height;
    for (const Case& c : cases) {
        auto l = label(c.text, c.lines);
        const gfx::Size fits = l->sizeThatFits({390, 0});
        EXPECT_GT(fits.width, 0) << c.name;
        // A label limited to one line may report more than the offered width, so the upper bound
        // applies just to the others.
        if (c.lines != 1) {
            EXPECT_LE(fits.width, 390) << c.name;
        }
        EXPECT_GE(fits.height, c.fewestLines * lineHeight - 1) << c.name;
        const gfx::Size intrinsic = l->intrinsicContentSize();
        EXPECT_GT(intrinsic.width, 0) << c.name;
        EXPECT_GT(intrinsic.height, 0) << c.name;

        l->setTextColor(gfx::Color::black());
        // The cap keeps the canvas small; the text of thousands of lines would otherwise need an
        // image of huge height.
        l->setFrame({0, 0, 390, std::min(fits.height, 200.0)});
        EXPECT_GE(inkRows(drawn(*l)).first, 0) << c.name;
    }
}

// A face that changes at every letter makes as many runs as letters; each
// letter shows its own face and colour, the label's where it has none, and
// keeps them when the label's alignment and line breaking change.
TEST_F(LabelTest, AttributedTextWithALookPerLetterShowsEachLettersFaceAndColour) {
    const gfx::Font bold = gfx::Font::boldSystemFont(17);
    const gfx::Font labelFont = gfx::Font::systemFont(15);
    constexpr std::size_t letters = 3000;
    // Bold `a` on even letters, the label's face on odd ones; every third
    // letter red, the rest the label's colour: no two neighbours look alike.
    const auto faceAt = [&](std::size_t i) { return i % 2 == 0 ? bold : labelFont; };
    const auto colourAt = [](std::size_t i) { return i % 3 == 0 ? gfx::Color::red() : gfx::Color::blue(); };
    gfx::AttributedString text;
    for (std::size_t i = 0; i < letters; ++i) {
        gfx::TextAttributes own;
        // What is not set here stays absent, and the label has to supply it.
        if (i % 2 == 0) own.font = bold;
        if (i % 3 == 0) own.foregroundColor = gfx::Color::red();
        text.append(i % 2 == 0 ? "a" : "b", own);
    }
    auto l = ui::Label::make();
    l->setNumberOfLines(0);
    // Font and colour go in before the attributed text, because setting them afterwards would
    // overwrite the letters' own. Alignment and line breaking come after it and must leave both
    // untouched.
    l->setFont(labelFont);
    l->setTextColor(gfx::Color::blue());
    l->setAttributedText(text);
    l->setTextAlignment(gfx::TextAlignment::center);
    l->setLineBreakMode(gfx::LineBreakMode::byCharWrapping);

    const gfx::AttributedString shown = l->displayedText();
    ASSERT_EQ(shown.string(), text.string());
    // One run per letter shows that none were merged or lost on the way through the label.
    ASSERT_EQ(shown.runs().size(), letters);
    gfx::AttributedString expected;
    for (std::size_t i = 0; i < letters; ++i) {
        const gfx::TextAttributes at = shown.attributes(i);
        ASSERT_EQ(at.font, faceAt(i)) << "letter " << i;
        ASSERT_EQ(at.foregroundColor, colourAt(i)) << "letter " << i;
        ASSERT_TRUE(at.paragraphStyle) << "letter " << i;
        ASSERT_EQ(at.paragraphStyle->alignment, gfx::TextAlignment::center) << "letter " << i;
        ASSERT_EQ(at.paragraphStyle->lineBreakMode, gfx::LineBreakMode::byCharWrapping) << "letter " << i;
        // Rebuilds the text from attributes just checked letter by letter, so the layout below
        // measures it without the label.
        expected.append(i % 2 == 0 ? "a" : "b", at);
    }
    // The label measures the letters in their own faces.
    gfx::TextLayoutOptions options;
    options.width = 390;
    EXPECT_EQ(l->sizeThatFits({390, 0}), ceiled(gfx::TextLayout(expected, options).size()));
    options.width = INFINITY;
    // The same 3,000 letters set in one face must be over 1% narrower. Otherwise a label that
    // ignored the bold runs could pass the size check above.
    EXPECT_GT(gfx::TextLayout(expected, options).size().width,
              gfx::TextLayout(labelRepeated("ab", letters / 2), labelFont, options).size().width * 1.01)
        << "bold letters are wider than the label's face alone";
}

// Measured and drawn once, an attributed label shows each later change of
// the label's font, colour and alignment.
TEST_F(LabelTest, AttributedLabelShowsTheLabelsAttributesChangedAfterItWasDrawn) {
    auto l = ui::Label::make();
    gfx::AttributedString text("Send ");
    text.append("100", gfx::TextAttributes{.font = gfx::Font::boldSystemFont(17)});
    l->setAttributedText(text);
    l->setFrame({0, 0, 200, 40});
    // Measures before the changes, so a size or layout kept from this call would show up as stale
    // below.
    const gfx::Size first = l->sizeThatFits({200, 0});
    // Looks for the largest lead of red over green among opaque pixels: a grey, black or white
    // pixel gives 0 and pure red 255.
    const auto reddest = [&] {
        const gfx::Image image = drawn(*l);
        int most = 0;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const auto p = image.pixelAt(x, y);
                if (p.a == 255) most = std::max(most, int(p.r) - int(p.g));
            }
        }
        return most;
    };
    EXPECT_EQ(reddest(), 0);

    l->setTextColor(gfx::Color::red());
    EXPECT_GT(reddest(), 200);
    l->setFont(gfx::Font::systemFont(30));
    // The run with its own font was 17 points high, so growth shows that the new 30-point font
    // reached the measurement too.
    EXPECT_GT(l->sizeThatFits({200, 0}).height, first.height);
    l->setTextAlignment(gfx::TextAlignment::right);
    EXPECT_EQ(l->displayedText().attributes(0).paragraphStyle->alignment, gfx::TextAlignment::right);
    // The text has to end at the bounds' right edge, 200, so the new alignment moves the text as
    // well as changing its attributes.
    EXPECT_EQ(l->textRect(l->bounds(), 1).maxX(), 200);
}

}  // namespace labeltests
