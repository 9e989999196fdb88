// The screen audit's rules for marks and shapes: non-text contrast (an icon
// or mark that carries meaning, the edge of a control), text that runs out
// of the shape drawn behind it, and a field's typed text under the field's
// own icon. Each a table of small screens that break the rule and screens
// that keep it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../ViewControllerTestSupport.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "ui/Button.h"
#include "ui/EventDispatcher.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextField.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Audit.h"
#include "ui/testing/Driver.h"

namespace ui_testing_audit_marks_tests {

using ui::testing::AuditFinding;
using ui::testing::AuditRule;

// Builds small screens in a window and checks what the audit says of them under one rule at a
// time. The tests use lambdas that return builders, so one shape can be tried with several
// colours, sizes or flags, and hand a table of them to runCases. That empties the shared screen
// view, paints its background, runs the builder and asks found for the lines of the rule under
// test. A case with words must give exactly one finding, holding them; a case without must give
// none. Order inside a builder matters, since a subview added later lies in front.
gfx::Color hex(const char* code) {
    return *gfx::Color::fromHex(code);
}

// Six round dots of `ink` in a 102 x 12 strip, as a masked number shows.
gfx::Image dots(const gfx::Color& ink) {
    gfx::Canvas canvas({102, 12}, 2);
    // The dots start at 1, 19, 37, 55, 73 and 91, each 10 wide, so the last ends at 101 and leaves
    // the same margin of 1 as the first.
    for (int i = 0; i < 6; ++i) canvas.fillPath(gfx::Path::ellipse({1.0 + 18 * i, 1, 10, 10}), ink);
    return std::move(canvas).makeImage();
}

// A chevron-sized square half `left`, half `right`: a picture, not a mark.
gfx::Image twoColours(const gfx::Color& left, const gfx::Color& right) {
    gfx::Canvas canvas({24, 24}, 2);
    // Given the same colour twice, the halves merge into a plain one-colour square; the icon
    // button and the field icons below use it that way.
    canvas.fillRect({0, 0, 12, 24}, left);
    canvas.fillRect({12, 0, 12, 24}, right);
    return std::move(canvas).makeImage();
}

// A 24 x 24 icon with one bar of `ink` along its top: where it is drawn
// tells whether it was turned.
gfx::Image topBar(const gfx::Color& ink) {
    gfx::Canvas canvas({24, 24}, 2);
    // The bar takes rows 2 to 8 of 24. A half turn about the middle puts it in rows 16 to 22, so
    // the two positions share no row.
    canvas.fillRect({2, 2, 20, 6}, ink);
    return std::move(canvas).makeImage();
}

std::shared_ptr<ui::ImageView> picture(const gfx::Rect& frame, const gfx::Image& image) {
    auto view = ui::ImageView::make(image);
    view->setFrame(frame);
    return view;
}

// Centred text matters to the shape cases: in a frame wider than the word, the word stays away
// from both ends.
std::shared_ptr<ui::Label> label(const gfx::Rect& frame, const std::string& text, double size = 17) {
    auto l = ui::Label::make(frame);
    l->setFont(gfx::Font::boldSystemFont(size));
    l->setText(text);
    l->setTextColor(gfx::Color::black());
    l->setTextAlignment(gfx::TextAlignment::center);
    return l;
}

class UiTestingAuditMarksTest : public vctest::ControllerTest {
protected:
    // The base class goes first because the window is used below. The keyboard is one shared
    // object, so it is reset here and again in TearDown, lest one test's state reach the next.
    void SetUp() override {
        ControllerTest::SetUp();
        ui::EventDispatcher::install();
        ui::Keyboard::shared().reset();
        screen = std::make_shared<ui::View>(window->bounds());
        window->addSubview(screen);
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        screen.reset();
        ControllerTest::TearDown();
    }

    // Lays the window out first, so that the audit measures final frames. Each finding of the rule
    // adds one line ending in a newline, which lets runCases count findings by counting newlines;
    // findings of other rules are dropped.
    std::string found(AuditRule rule) {
        window->layoutIfNeeded();
        std::string out;
        for (const auto& f : ui::testing::audit(driver)) {
            if (f.rule == rule) out += f.line() + "\n";
        }
        return out;
    }

    // Every finding, for a failure's message.
    std::string everything() {
        std::string out;
        // Does no layout of its own: runCases calls it after found, which has already laid the
        // same screen out.
        for (const auto& f : ui::testing::audit(driver)) out += f.line() + "\n";
        return out;
    }

    struct Case {
        const char* name;
        const char* background;
        std::function<void(ui::View&)> build;
        const char* words;  // in the finding; null: the screen keeps the rule
    };
    // Cases share one screen view, so each starts by clearing what the last one left. SCOPED_TRACE
    // adds the case's name to a failure, and the EXPECT checks let the remaining cases run after
    // one fails.
    void runCases(AuditRule rule, const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Walks a copy of the list, since removing a view changes the list it came from.
            for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
            screen->setBackgroundColor(hex(c.background));
            c.build(*screen);
            const std::string lines = found(rule);
            if (!c.words) {
                EXPECT_EQ(lines, "");
            } else {
                // Prints the findings of the other rules as well, which shows whether the fault
                // was reported under a different rule.
                EXPECT_NE(lines.find(c.words), std::string::npos) << lines << everything();
                // One fault must be reported once: an icon button's faint image, for example, as
                // the button and not a second time as the image.
                EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
            }
        }
    }

    std::shared_ptr<ui::View> screen;
    ui::testing::Driver driver;
};

// ---- non-text contrast

TEST_F(UiTestingAuditMarksTest, AMarkOrAControlsEdgeNeedsThreeToOne) {
    const auto underlined = [](const char* line) {
        // Captures only the pointer, which is enough because the callers pass string literals, and
        // those live as long as the program.
        return [line](ui::View& s) {
            auto f = std::make_shared<ui::TextField>(gfx::Rect{24, 300, 342, 40});
            f->setPlaceholder("Name");
            f->setTextColor(gfx::Color::black());
            f->setAccessibilityIdentifier("name");
            auto under = std::make_shared<ui::View>(gfx::Rect{0, 38, 342, 2});
            under->setBackgroundColor(hex(line));
            f->addSubview(under);
            s.addSubview(f);
        };
    };
    // The title is black on a white screen, so the border's colour is the one thing that can fail.
    // By the WCAG formula #E0E0E0 on white is about 1.3 to 1 and #808080 about 3.9 to 1, on either
    // side of the limit of 3.
    const auto bordered = [](const char* border) {
        return [border](ui::View& s) {
            auto b = ui::Button::make();
            b->setFrame({24, 300, 342, 48});
            b->setTitle("Search", ui::ControlState::normal);
            b->setTitleColor(gfx::Color::black(), ui::ControlState::normal);
            b->layer()->setBorderWidth(1);
            b->layer()->setBorderColor(hex(border));
            s.addSubview(b);
        };
    };
    const auto iconButton = [](bool enabled) {
        return [enabled](ui::View& s) {
            auto b = ui::Button::make();
            b->setFrame({24, 300, 44, 44});
            // One colour on both halves makes this a mark, faint on #212123. With no title set,
            // the finding has to name the button by its identifier.
            b->setImage(twoColours(hex("#1A1A1A"), hex("#1A1A1A")), ui::ControlState::normal);
            b->setAccessibilityIdentifier("chevron");
            b->setEnabled(enabled);
            s.addSubview(b);
        };
    };
    const auto upsideDown = [](const char* ink) {
        return [ink](ui::View& s) {
            // Upright, the bar would lie at y 302 to 308; turned about the middle of the frame it
            // lies at 316 to 322. Reading the render at the upright place would meet bare
            // background and miss the ink.
            auto v = picture({40, 300, 24, 24}, topBar(hex(ink)));
            v->setTransform(gfx::AffineTransform::rotation(M_PI));
            s.addSubview(v);
        };
    };
    // A pale underline with a white sheet over it from `top` down.
    const auto underSheetFrom = [underlined](double top) {
        return [underlined, top](ui::View& s) {
            // The field goes in first so that the sheet covers it. From 338.5 down the sheet
            // leaves 0.5 of the underline's 2 points in sight, a quarter, and the case must pass;
            // from 339 it leaves half, and the edge must be found.
            underlined("#D4D4D4")(s);
            auto sheet = ui::View::make({0, top, 390, 300});
            sheet->setBackgroundColor(gfx::Color::white());
            s.addSubview(sheet);
        };
    };
    // Neighbouring cases mostly differ in one thing, such as the ink, the background or the
    // enabled flag, so a failure points at that thing. The same dark dots fail on #212123 as a
    // strip 12 high and pass in a frame of 120 by 120, which is too large to count as an icon.
    runCases(AuditRule::nonTextContrast,
             {
                 {"masked digits dark on dark", "#212123",
                  [](ui::View& s) { s.addSubview(picture({40, 300, 102, 12}, dots(hex("#1A1A1A")))); },
                  "mark #1A1A1A on #212123"},
                 {"masked digits light on dark", "#212123",
                  [](ui::View& s) { s.addSubview(picture({40, 300, 102, 12}, dots(hex("#FAFAFA")))); }, nullptr},
                 {"masked digits dark on white", "#FFFFFF",
                  [](ui::View& s) { s.addSubview(picture({40, 300, 102, 12}, dots(hex("#1A1A1A")))); }, nullptr},
                 {"masked digits dark on dark under a button in front", "#212123",
                  [](ui::View& s) {
                      s.addSubview(picture({40, 300, 102, 12}, dots(hex("#1A1A1A"))));
                      auto next = ui::Button::make();
                      // Covers x 24 to 366 and y 290 to 342, and so the whole strip at x 40 to 142
                      // and y 300 to 312: no dot is left in sight to judge.
                      next->setFrame({24, 290, 342, 52});
                      next->setTitle("Next", ui::ControlState::normal);
                      next->setBackgroundColor(hex("#3DB657"));
                      s.addSubview(next);
                  },
                  nullptr},
                 {"pale grey mark on white", "#FFFFFF",
                  [](ui::View& s) { s.addSubview(picture({40, 300, 102, 12}, dots(hex("#BEBEBE")))); },
                  "mark #BEBEBE on #FFFFFF"},
                 {"a picture of two colours", "#212123",
                  [](ui::View& s) {
                      // The left half is as faint here as the masked digits, yet the case must
                      // pass, because a second colour makes the image a picture.
                      s.addSubview(picture({40, 300, 24, 24}, twoColours(hex("#1A1A1A"), hex("#3594FF"))));
                  },
                  nullptr},
                 // A folded header's chevron, turned half a circle.
                 {"a dark mark turned upside down on white", "#FFFFFF", upsideDown("#1A1A1A"), nullptr},
                 {"a pale mark turned upside down on white", "#FFFFFF", upsideDown("#BEBEBE"),
                  "mark #BEBEBE on #FFFFFF"},
                 {"a dark illustration larger than an icon", "#212123",
                  [](ui::View& s) { s.addSubview(picture({40, 300, 120, 120}, dots(hex("#1A1A1A")))); }, nullptr},
                 {"an icon button's image dark on dark, named as the button", "#212123", iconButton(true),
                  "non-text contrast: Button id=chevron"},
                 {"the same button disabled", "#212123", iconButton(false), nullptr},
                 {"a field's pale underline", "#FFFFFF", underlined("#D4D4D4"), "edge #D4D4D4 on #FFFFFF"},
                 {"a field's dark underline", "#FFFFFF", underlined("#1A1A1A"), nullptr},
                 // The underline lies from 338 to 340.
                 {"a field's pale underline mostly under a sheet's top", "#FFFFFF", underSheetFrom(338.5), nullptr},
                 {"a field's pale underline half under a sheet's top", "#FFFFFF", underSheetFrom(339),
                  "edge #D4D4D4 on #FFFFFF"},
                 {"a control's faint border", "#FFFFFF", bordered("#E0E0E0"), "edge #E0E0E0 on #FFFFFF"},
                 {"a control's grey border", "#FFFFFF", bordered("#808080"), nullptr},
             });
}

// ---- text out of the shape drawn behind it

TEST_F(UiTestingAuditMarksTest, TextRunningOutOfItsShapeIsFound) {
    // A pill hardly taller than the word's capitals and about as wide as
    // the word: its rounded ends cut into the first and last letters,
    // though its rectangle holds them.
    const auto pill = [](double extraWidth, double radius) {
        return [=](ui::View& s) {
            auto word = label({0, 0, 0, 14}, "WWWW");
            // Fits the frame to the word to learn its width; the height is then set back to 14, so
            // that word and shape are equally high.
            word->sizeToFit();
            const double width = word->frame().width();
            word->setFrame({100, 300, width, 14});
            // Keeps the shape centred on the word. With -2 it starts at 101 and ends 1 short of
            // the word's frame on each side; with 24 it reaches 12 past each side, more than the
            // corner radius of 7, so the rounded ends stay clear of the word.
            auto shape = std::make_shared<ui::View>(gfx::Rect{100 - extraWidth / 2, 300, width + extraWidth, 14});
            shape->setBackgroundColor(hex("#E9F3EB"));
            // A radius of 7 is half the height of 14 and makes each end a half circle. With 0 the
            // same narrow shape must pass, so it is the rounding, not the 1 point at each side,
            // that makes the pill fail.
            shape->layer()->setCornerRadius(radius);
            shape->setAccessibilityIdentifier("pill");
            s.addSubview(shape);
            s.addSubview(word);
        };
    };
    // A label drawing its own rounded background round its word.
    const auto chip = [](ui::View& s) {
        auto word = label({0, 0, 0, 12.8}, "WWWW");
        word->sizeToFit();
        word->setFrame({100, 300, word->frame().width(), 12.8});
        word->setBackgroundColor(hex("#E9F3EB"));
        // Half the height of 12.8, so the ends are fully round. No other view is involved: the
        // label must be checked against its own background.
        word->layer()->setCornerRadius(6.4);
        s.addSubview(word);
    };
    runCases(AuditRule::outOfShape,
             {
                 {"a word as wide as its pill", "#FFFFFF", pill(-2, 7),
                  "runs out of the shape drawn behind it, View id=pill"},
                 {"the word in a pill wide enough", "#FFFFFF", pill(24, 7), nullptr},
                 {"the word on a square chip as wide as it", "#FFFFFF", pill(-2, 0), nullptr},
                 {"a chip label's own rounded background", "#FFFFFF", chip, "out of shape: Label \"WWWW\""},
                 {"a word on a bar across the screen", "#FFFFFF",
                  [](ui::View& s) {
                      auto bar = std::make_shared<ui::View>(gfx::Rect{0, 300, 390, 14});
                      bar->setBackgroundColor(hex("#E9F3EB"));
                      // The ends are as round as the failing pill's, but the bar is 390 wide and
                      // the word sits in its middle, far from them.
                      bar->layer()->setCornerRadius(7);
                      s.addSubview(bar);
                      s.addSubview(label({0, 300, 390, 14}, "WWWW"));
                  },
                  nullptr},
             });
}

// ---- a field's typed text under its own icon

// A field whose text area ends where its icon begins, or runs under it.
class IconField : public ui::TextField {
public:
    explicit IconField(bool besideIcon) : ui::TextField(gfx::Rect{24, 300, 200, 40}), beside_(besideIcon) {}
    gfx::Rect textRect(const gfx::Rect& bounds) const override {
        gfx::Rect r = bounds;
        // Leaves 200 - 36 = 164 for the text, exactly where the icon added in withIcon begins.
        // Without this the text area keeps all 200 and runs under the icon, which spans 164 to
        // 188. Change the icon's frame and this number together.
        if (beside_) r.size.width -= 36;
        return r;
    }
    // The same area while editing, so the two cases do not depend on whether the field is being
    // edited.
    gfx::Rect editingRect(const gfx::Rect& bounds) const override { return textRect(bounds); }

private:
    bool beside_;
};

TEST_F(UiTestingAuditMarksTest, TypedTextUnderTheFieldsOwnIconIsFound) {
    // Takes a function that makes the field, not a field, so that a new one is made when the case
    // is built.
    const auto typed = [](std::function<std::shared_ptr<ui::TextField>()> make) {
        return [make](ui::View& s) {
            auto f = make();
            f->setFont(gfx::Font::systemFont(17));
            f->setTextColor(gfx::Color::black());
            f->setAccessibilityIdentifier("surname");
            // At 35 capitals, the text would need less than 6 points a letter to fit even the full
            // 200, so at size 17 it surely reaches the icon's place.
            f->setText("WOLFESCHLEGELSTEINHAUSENBERGERDORFF");
            s.addSubview(f);
        };
    };
    const auto withIcon = [](bool beside) {
        return [beside] {
            auto f = std::make_shared<IconField>(beside);
            auto icon = picture({164, 8, 24, 24}, twoColours(hex("#BEBEBE"), hex("#BEBEBE")));
            f->addSubview(icon);
            // The builder sees a plain TextField, but textRect is virtual, so the field still
            // answers with IconField's area.
            return std::static_pointer_cast<ui::TextField>(f);
        };
    };
    runCases(AuditRule::overlapping,
             {
                 {"text running under the icon", "#FFFFFF", typed(withIcon(false)),
                  "runs under the field's own ImageView"},
                 {"text ending where the icon begins", "#FFFFFF", typed(withIcon(true)), nullptr},
                 {"the toolkit's right view, which the text area leaves out", "#FFFFFF",
                  typed([] {
                      auto f = std::make_shared<ui::TextField>(gfx::Rect{24, 300, 200, 40});
                      f->setRightView(picture({0, 0, 24, 24}, twoColours(hex("#BEBEBE"), hex("#BEBEBE"))));
                      // Shows the view though the field holds text and is not being edited. Unlike
                      // the icon added with addSubview, it is placed by the field, which keeps its
                      // text area clear of it, so nothing may be reported.
                      f->setRightViewMode(ui::TextFieldViewMode::always);
                      return f;
                  }),
                  nullptr},
             });
}

}  // namespace ui_testing_audit_marks_tests
