// The screen audit: for each rule a small screen made to break it, which the
// audit must find, and one that keeps it, which it must pass.

#include <gtest/gtest.h>

#include <functional>

#include "../ViewControllerTestSupport.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Audit.h"
#include "ui/testing/Driver.h"

namespace ui_testing_audit_tests {

using ui::testing::AuditFinding;
using ui::testing::AuditLevel;
using ui::testing::AuditRule;

gfx::Color hex(const char* code) {
    return *gfx::Color::fromHex(code);
}

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, const std::string& text, double size = 17,
                                 const gfx::Color& color = gfx::Color::black()) {
    auto l = ui::Label::make(frame);
    l->setFont(gfx::Font::systemFont(size));
    l->setText(text);
    l->setTextColor(color);
    return l;
}

std::shared_ptr<ui::Button> button(const gfx::Rect& frame, const std::string& title, const std::string& id = "") {
    auto b = ui::Button::make();
    b->setFrame(frame);
    if (!title.empty()) b->setTitle(title, ui::ControlState::normal);
    b->setTitleColor(gfx::Color::white(), ui::ControlState::normal);
    b->setBackgroundColor(hex("#1F4FD8"));
    b->setAccessibilityIdentifier(id);
    return b;
}

std::shared_ptr<ui::TextField> field(const gfx::Rect& frame, const std::string& placeholder) {
    auto f = std::make_shared<ui::TextField>(frame);
    f->setFont(gfx::Font::systemFont(16));
    f->setPlaceholder(placeholder);
    f->setTextColor(gfx::Color::black());
    f->setAccessibilityIdentifier("field");
    return f;
}

class UiTestingAuditTest : public vctest::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ui::EventDispatcher::install();
        ui::Keyboard::shared().reset();
        screen = std::make_shared<ui::View>(window->bounds());
        screen->setBackgroundColor(gfx::Color::white());
        window->addSubview(screen);
    }
    void TearDown() override {
        ui::Keyboard::shared().reset();
        screen.reset();
        ControllerTest::TearDown();
    }

    std::vector<AuditFinding> findings(AuditRule rule) {
        std::vector<AuditFinding> out;
        for (auto& f : ui::testing::audit(driver)) {
            if (f.rule == rule) out.push_back(f);
        }
        return out;
    }
    std::string lines(const std::vector<AuditFinding>& found) {
        std::string out;
        for (const auto& f : found) out += f.line() + "\n";
        return out;
    }
    // Of the findings `counts` keeps, none when `wanted` is null, else one
    // holding it.
    void expectFindingHolding(const char* wanted, const std::function<bool(const AuditFinding&)>& counts) {
        std::string found;
        for (const auto& f : ui::testing::audit(driver)) {
            if (counts(f)) found += f.line() + "\n";
        }
        if (!wanted) {
            EXPECT_EQ(found, "");
        } else {
            EXPECT_NE(found.find(wanted), std::string::npos) << found;
        }
    }

    std::shared_ptr<ui::View> screen;
    ui::testing::Driver driver;
};

// ---- clipped

struct ClipCase {
    const char* name;
    std::function<void(ui::View&)> build;
    bool faulty;
    const char* words;  // in the finding's description
};

TEST_F(UiTestingAuditTest, ClippedTextIsFoundWhereNoScrollingShowsIt) {
    const ClipCase cases[] = {
        {"label too narrow",
         [](ui::View& s) { s.addSubview(label({24, 100, 60, 24}, "Korea remittance guide")); }, true,
         "truncated"},
        {"label wide enough", [](ui::View& s) { s.addSubview(label({24, 100, 300, 24}, "Korea remittance guide")); },
         false, ""},
        {"label too low for its font",
         [](ui::View& s) { s.addSubview(label({24, 100, 300, 8}, "Korea remittance guide", 20)); }, true,
         "beyond its bounds"},
        {"title spilling out of a fixed pill",
         [](ui::View& s) {
             auto pill = button({24, 100, 60, 32}, "Customer service", "pill");
             s.addSubview(pill);
         },
         true, ""},
        {"caption label spilling out of its control",
         [](ui::View& s) {
             auto pill = button({273, 100, 93, 28}, "", "pill");
             pill->addSubview(label({-35, 5, 140, 18}, "Customer service", 15));
             s.addSubview(pill);
         },
         true, "beyond its bounds"},
        {"caption spilling out of a pill that takes taps",
         [](ui::View& s) {
             auto pill = std::make_shared<ui::View>(gfx::Rect{273, 100, 93, 28});
             pill->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
             pill->addSubview(label({-35, 5, 140, 18}, "Customer service", 15));
             s.addSubview(pill);
         },
         true, "beyond its bounds"},
        {"cut by a clipping card",
         [](ui::View& s) {
             auto card = std::make_shared<ui::View>(gfx::Rect{24, 100, 300, 40});
             card->setClipsToBounds(true);
             card->addSubview(label({0, 30, 300, 24}, "Half of me is cut"));
             s.addSubview(card);
         },
         true, "cut by"},
        {"under the status bar", [](ui::View& s) { s.addSubview(label({24, 10, 300, 24}, "Too high")); }, true,
         "safe area"},
        {"below a scroll view's edge, within its content",
         [](ui::View& s) {
             auto scroll = ui::ScrollView::make({0, 100, 390, 200});
             scroll->setContentSize({390, 600});
             scroll->addSubview(label({24, 400, 300, 24}, "Scroll down to me"));
             s.addSubview(scroll);
         },
         false, ""},
        {"below a scroll view's edge, beyond its content",
         [](ui::View& s) {
             auto scroll = ui::ScrollView::make({0, 100, 390, 200});
             scroll->setContentSize({390, 200});
             scroll->addSubview(label({24, 190, 300, 24}, "Nobody reaches my bottom half"));
             s.addSubview(scroll);
         },
         true, "cut by"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : screen->subviews()) v->removeFromSuperview();
        c.build(*screen);
        window->layoutIfNeeded();
        auto found = findings(AuditRule::clipped);
        if (!c.faulty) {
            EXPECT_TRUE(found.empty()) << lines(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << lines(found);
        EXPECT_NE(found[0].description.find(c.words), std::string::npos) << found[0].line();
        EXPECT_EQ(found[0].level, AuditLevel::failure);
    }
}

TEST_F(UiTestingAuditTest, AButtonsTitleIsReportedAsTheButton) {
    screen->addSubview(button({24, 100, 60, 32}, "Customer service", "pill"));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::clipped);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].viewClass, "Button");
    EXPECT_EQ(found[0].identifier, "pill");
    EXPECT_EQ(found[0].text, "Customer service");
    EXPECT_EQ(found[0].line().rfind("clipped: Button id=pill \"Customer service\" (24 100; 60 32): ", 0), 0u)
        << found[0].line();
}

// ---- overlapping

TEST_F(UiTestingAuditTest, TextsDrawnOverEachOtherOverlap) {
    screen->addSubview(label({24, 100, 342, 24}, "Please enter additional information"));
    screen->addSubview(label({24, 108, 342, 24}, "Surname"));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::overlapping);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].text, "Surname");
    EXPECT_NE(found[0].description.find("\"Please enter additional information\""), std::string::npos);
}

TEST_F(UiTestingAuditTest, OverlappingFramesWhoseTextsStayApartPass) {
    // Tall frames that cross; the texts, centred in them, do not.
    screen->addSubview(label({24, 100, 342, 60}, "Title"));
    screen->addSubview(label({24, 145, 342, 60}, "Subtitle"));
    window->layoutIfNeeded();
    EXPECT_TRUE(findings(AuditRule::overlapping).empty()) << lines(findings(AuditRule::overlapping));
}

TEST_F(UiTestingAuditTest, TextUnderAnOpaqueViewInFrontOverlaps) {
    screen->addSubview(label({24, 700, 342, 24}, "Phone number"));
    screen->addSubview(button({24, 690, 342, 52}, "Next"));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::overlapping);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].text, "Phone number");
    EXPECT_NE(found[0].description.find("under Button \"Next\""), std::string::npos) << found[0].line();
}

// Drawn later, the text lies on top of what is behind it: found when it
// runs onto a control or an opaque view from outside, not when it was laid
// on it.
TEST_F(UiTestingAuditTest, TextRunningOntoAViewBehindItOverlaps) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> build;
        const char* under;  // in the finding's description; none when it must pass
    };
    // A title of three lines, the last one ending near y 230.
    const auto title = [] {
        auto l = label({24, 121, 216, 120}, "Please select the purpose of the transaction", 26);
        l->setNumberOfLines(0);
        return l;
    };
    const Case cases[] = {
        {"title's last line on the first choice",
         [&](ui::View& s) {
             s.addSubview(button({14, 215, 362, 57}, "Overseas payment", "choice"));
             s.addSubview(title());
         },
         "onto Button id=choice"},
        {"title's last line on an opaque card",
         [&](ui::View& s) {
             auto card = std::make_shared<ui::View>(gfx::Rect{14, 215, 362, 57});
             card->setBackgroundColor(hex("#EEF3FF"));
             s.addSubview(card);
             s.addSubview(title());
         },
         "onto View"},
        {"choice moved below the title",
         [&](ui::View& s) {
             s.addSubview(button({14, 250, 362, 57}, "Overseas payment", "choice"));
             s.addSubview(title());
         },
         nullptr},
        {"caption laid on a card",
         [&](ui::View& s) {
             auto card = std::make_shared<ui::View>(gfx::Rect{14, 180, 362, 57});
             card->setBackgroundColor(hex("#EEF3FF"));
             s.addSubview(card);
             s.addSubview(label({30, 190, 300, 37}, "On the card"));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
        c.build(*screen);
        window->layoutIfNeeded();
        auto found = findings(AuditRule::overlapping);
        if (!c.under) {
            EXPECT_TRUE(found.empty()) << lines(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << lines(found);
        EXPECT_EQ(found[0].text, "Please select the purpose of the transaction");
        EXPECT_NE(found[0].description.find(c.under), std::string::npos) << found[0].line();
    }
}

TEST_F(UiTestingAuditTest, ContentScrollingUnderABarThatCanScrollOutPasses) {
    auto scroll = ui::ScrollView::make({0, 0, 390, 844});
    scroll->setContentSize({390, 1200});
    scroll->addSubview(label({24, 100, 342, 24}, "Scrolls out from under the bar"));
    screen->addSubview(scroll);
    auto bar = std::make_shared<ui::View>(gfx::Rect{0, 47, 390, 80});
    bar->setBackgroundColor(gfx::Color::white());
    screen->addSubview(bar);
    window->layoutIfNeeded();
    EXPECT_TRUE(findings(AuditRule::overlapping).empty()) << lines(findings(AuditRule::overlapping));
}

// A form's last field, filled in, at rest under the bottom button's title:
// scrolled content the person can bring clear of it is read there; content
// that cannot scroll that far is not.
TEST_F(UiTestingAuditTest, ScrolledTextUnderAFixedButtonsTitleOverlapsOnlyWhereItCannotScrollClear) {
    struct Case {
        const char* name;
        double contentHeight;
        bool faulty;
    };
    const Case cases[] = {
        {"the content scrolls it above the button", 1000, false},
        {"the content ends where the scroll view does", 844, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
        auto scroll = ui::ScrollView::make({0, 0, 390, 844});
        // Both at rest at offset 0, the field in the same place.
        scroll->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        scroll->setContentSize({390, c.contentHeight});
        auto detail = field({24, 740, 342, 48}, "Detail");
        detail->setText("Hong Gildong, Hong Gildong");
        scroll->addSubview(detail);
        screen->addSubview(scroll);
        screen->addSubview(button({0, 730, 390, 60}, "Save and continue", "next"));
        window->layoutIfNeeded();
        auto found = findings(AuditRule::overlapping);
        if (c.faulty) {
            ASSERT_FALSE(found.empty());
            EXPECT_NE(found[0].description.find("overlaps TextField id=field"), std::string::npos) << found[0].line();
        } else {
            EXPECT_TRUE(found.empty()) << lines(found);
        }
    }
}

// ---- contrast

struct ContrastCase {
    const char* name;
    const char* text;
    const char* background;
    double size;
    bool faulty;
};

TEST_F(UiTestingAuditTest, ContrastIsReadAgainstWhatIsRenderedBehindTheText) {
    const ContrastCase cases[] = {
        {"dark purple on dark grey", "#130D2A", "#212123", 17, true},
        {"light text on dark grey", "#E6E1F5", "#212123", 17, false},
        {"grey 3.5:1, body size", "#8A8A8A", "#FFFFFF", 14, true},
        {"grey 3.5:1, large size", "#8A8A8A", "#FFFFFF", 20, false},
        {"grey under 3:1, large size", "#A8A8A8", "#FFFFFF", 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : screen->subviews()) v->removeFromSuperview();
        // The colour behind is a card's, not the label's: the audit reads
        // the render.
        auto card = std::make_shared<ui::View>(gfx::Rect{0, 80, 390, 200});
        card->setBackgroundColor(hex(c.background));
        card->addSubview(label({24, 40, 342, 30}, "Korea remittance guide", c.size, hex(c.text)));
        screen->addSubview(card);
        window->layoutIfNeeded();
        auto found = findings(AuditRule::contrast);
        EXPECT_EQ(found.size(), c.faulty ? 1u : 0u) << lines(found);
    }
}

// A pill scrolled half out of its scroll view's top edge, on a dark
// screen: its caption is read on the pill where it shows, not on the
// screen beyond the edge, which cuts it.
TEST_F(UiTestingAuditTest, TextCutByItsScrollViewIsReadWhereItShows) {
    screen->setBackgroundColor(hex("#212123"));
    auto scroll = ui::ScrollView::make({0, 91, 390, 753});
    scroll->setClipsToBounds(true);
    scroll->setContentSize({390, 1500});
    scroll->setContentOffset({0, 100});
    auto pill = std::make_shared<ui::View>(gfx::Rect{24, 86, 174, 28});
    pill->setBackgroundColor(hex("#E9F3EB"));
    pill->addSubview(label({12, 4, 150, 20}, "Remittance usage guide", 15, hex("#005212")));
    scroll->addSubview(pill);
    screen->addSubview(scroll);
    window->layoutIfNeeded();
    EXPECT_TRUE(findings(AuditRule::contrast).empty()) << lines(findings(AuditRule::contrast));
}

TEST_F(UiTestingAuditTest, TextInTheBackgroundsColourHasNoContrast) {
    screen->addSubview(label({24, 100, 342, 30}, "Invisible", 17, gfx::Color::white()));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::contrast);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_NE(found[0].description.find("contrast of 1:1"), std::string::npos) << found[0].line();
}

// What Next paints over a text is not what the text is read against: a
// line of scrolling content under Next is read on the screen behind it.
TEST_F(UiTestingAuditTest, TextPartlyUnderAViewInFrontIsReadAgainstWhatIsBehindIt) {
    struct Case {
        const char* name;
        const char* text;
        bool scrolls;
        double top;
        std::size_t contrast;  // findings
    };
    const Case cases[] = {
        // Black reads on white; on Next's blue it would be 3:1.
        {"dark text, scrolls out from under Next", "#000000", true, 724, 0},
        {"pale text, scrolls out from under Next", "#C8C8C8", true, 724, 1},
        // Nothing of it shows: the overlap rule's alone.
        {"dark text wholly under Next", "#000000", false, 750, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
        auto text = label({24, c.top, 342, 24}, "Phone number", 17, hex(c.text));
        if (c.scrolls) {
            // Below the safe area's top, so that its content is not inset.
            auto scroll = ui::ScrollView::make({0, 100, 390, 744});
            scroll->setContentSize({390, 1000});
            text->setFrame(text->frame().offsetBy(0, -100));
            scroll->addSubview(text);
            screen->addSubview(scroll);
        } else {
            screen->addSubview(text);
        }
        screen->addSubview(button({0, 730, 390, 60}, "Next", "next"));
        window->layoutIfNeeded();
        auto found = findings(AuditRule::contrast);
        ASSERT_EQ(found.size(), c.contrast) << lines(found);
        if (!found.empty()) {
            EXPECT_NE(found[0].description.find("on #FFFFFF"), std::string::npos) << found[0].line();
        }
    }
}

TEST_F(UiTestingAuditTest, PlaceholdersCountAndDisabledControlsDoNot) {
    auto pale = field({24, 100, 342, 48}, "Name");
    pale->setAttributedPlaceholder(gfx::AttributedString(
        "Name", gfx::TextAttributes{.font = gfx::Font::systemFont(16), .foregroundColor = hex("#D0D0D0")}));
    screen->addSubview(pale);
    auto off = button({24, 200, 342, 52}, "Next");
    off->setBackgroundColor(hex("#E0E0E0"));
    off->setTitleColor(hex("#F0F0F0"), ui::ControlState::disabled);
    off->setEnabled(false);
    screen->addSubview(off);
    window->layoutIfNeeded();
    auto found = findings(AuditRule::contrast);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].identifier, "field");
}

// ---- unreachable

TEST_F(UiTestingAuditTest, AFieldWhoseCentreLiesUnderNextIsUnreachable) {
    screen->addSubview(field({24, 720, 342, 48}, "Phone number"));
    screen->addSubview(button({0, 730, 390, 60}, "Next", "next"));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::unreachable);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].identifier, "field");
    EXPECT_NE(found[0].description.find("presses Button id=next \"Next\""), std::string::npos) << found[0].line();
}

TEST_F(UiTestingAuditTest, AFieldTheContentCanScrollAboveNextIsReachable) {
    auto scroll = ui::ScrollView::make({0, 0, 390, 844});
    scroll->setContentSize({390, 1000});
    scroll->addSubview(field({24, 720, 342, 48}, "Phone number"));
    screen->addSubview(scroll);
    screen->addSubview(button({0, 730, 390, 60}, "Next", "next"));
    window->layoutIfNeeded();
    EXPECT_TRUE(findings(AuditRule::unreachable).empty()) << lines(findings(AuditRule::unreachable));
}

// ---- typing: the keyboard (390 x 336 at the bottom of the phone) is up for
// a field being edited, with Next raised on it (y 448 to 500). The edited
// field and what is above it stay clear of both; what is below may go under
// them where the content scrolls it above them.

struct TypingCase {
    const char* name;
    double fieldY;        // the edited field, in the content
    double belowY;        // a line below it, in the content
    double contentHeight;  // of the scroll view (844: it cannot scroll)
    const char* aboveText;  // a line just above the field, or none
    const char* wanted;   // in a failure's line, or nothing for a sound screen
};

TEST_F(UiTestingAuditTest, WhileTypingTheEditedFieldAndWhatIsAboveStayClear) {
    const TypingCase cases[] = {
        {"field clear, the line below scrolls above the keyboard", 300, 700, 1200, nullptr, nullptr},
        {"the field under raised Next, though the content scrolls", 440, 700, 1200, nullptr,
         "overlapping: TextField id=field \"Detail address\""},
        {"the field under raised Next is out of reach", 440, 700, 1200, nullptr, "unreachable: TextField id=field"},
        {"the line above the field under raised Next", 520, 700, 1200, "Road address line",
         "overlapping: Label \"Road address line\""},
        {"the field under the keyboard, though the content scrolls", 600, 760, 1400, nullptr,
         "lies under the keyboard at (0 508; 390 336) while TextField id=field"},
        {"a line below under the keyboard with nothing to scroll", 300, 700, 844, nullptr,
         "\"Below the field\" (24 700; 342 24): text drawn at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Keyboard::shared().reset();
        const auto previous = screen->subviews();
        for (const auto& v : previous) v->removeFromSuperview();
        auto scroll = ui::ScrollView::make({0, 0, 390, 844});
        scroll->setContentSize({390, c.contentHeight});
        auto edited = field({24, c.fieldY, 342, 48}, "Detail address");
        scroll->addSubview(edited);
        if (c.aboveText) scroll->addSubview(label({24, c.fieldY - 60, 342, 24}, c.aboveText));
        scroll->addSubview(label({24, c.belowY, 342, 24}, "Below the field"));
        screen->addSubview(scroll);
        screen->addSubview(button({0, 448, 390, 52}, "Next", "next"));
        window->layoutIfNeeded();
        edited->becomeFirstResponder();
        drain();
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        expectFindingHolding(c.wanted, [](const AuditFinding& f) {
            return f.level == AuditLevel::failure && f.rule != AuditRule::contrast;
        });
        edited->resignFirstResponder();
        drain();
    }
}

// A text longer than its one-line field scrolls inside it while it is
// edited, its end at the caret: the field draws only what its text area
// holds, so the start scrolled out of sight is neither beyond the safe area
// nor over the field beside it. What the field does show is audited as any
// text.
struct LongFieldCase {
    const char* name;
    // Builds the screen round the edited field, which it returns.
    std::function<std::shared_ptr<ui::TextField>(ui::View&)> build;
    const char* wanted;  // in a clipped or overlapping finding, or none for a sound screen
};

TEST_F(UiTestingAuditTest, ALongTextInAFieldIsMeasuredWithinWhatTheFieldShows) {
    const std::string typed(80, 'x');
    // The surname and given-name fields side by side, the given name edited.
    const auto pair = [](ui::View& s) {
        s.addSubview(field({24, 300, 163, 48}, "Surname"));
        auto given = field({203, 300, 163, 48}, "Given name");
        given->setAccessibilityIdentifier("given");
        s.addSubview(given);
        return given;
    };
    const LongFieldCase cases[] = {
        {"beside another field", pair, nullptr},
        {"at the screen's left edge",
         [](ui::View& s) {
             auto search = field({24, 300, 342, 48}, "Search");
             s.addSubview(search);
             return search;
         },
         nullptr},
        {"a label laid over what the field shows",
         [&](ui::View& s) {
             auto given = pair(s);
             s.addSubview(label({250, 312, 100, 24}, "On the field"));
             return given;
         },
         "overlapping: Label \"On the field\""},
        {"the field under the status bar",
         [](ui::View& s) {
             auto high = field({24, 4, 342, 40}, "Search");
             s.addSubview(high);
             return high;
         },
         "lies beyond the safe area"},
        {"the field cut by a clipping card",
         [](ui::View& s) {
             auto card = std::make_shared<ui::View>(gfx::Rect{24, 300, 342, 30});
             card->setClipsToBounds(true);
             auto cut = field({0, 10, 342, 48}, "Search");
             card->addSubview(cut);
             s.addSubview(card);
             return cut;
         },
         "is cut by View"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Keyboard::shared().reset();
        for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
        auto edited = c.build(*screen);
        window->layoutIfNeeded();
        edited->becomeFirstResponder();
        edited->setText(typed);
        drain();
        expectFindingHolding(c.wanted, [](const AuditFinding& f) {
            return f.rule == AuditRule::clipped || f.rule == AuditRule::overlapping;
        });
        edited->resignFirstResponder();
        drain();
    }
}

// A line half scrolled out of its clipping scroll view shows its visible
// half only: the hidden half does not lie on the title above the scroll
// view. The same line on the screen itself, where all of it shows, does.
TEST_F(UiTestingAuditTest, TextMeetsOtherTextOnlyWhereItsClippingAncestorsLetItShow) {
    screen->addSubview(label({24, 70, 342, 30}, "Title above the list"));
    // A list under the title, shorter than half the screen (a taller one
    // would start a screen of its own in front of the title).
    auto scroll = ui::ScrollView::make({0, 100, 390, 300});
    scroll->setClipsToBounds(true);
    scroll->setContentSize({390, 1500});
    scroll->setContentOffset({0, 100});
    // In the window at (24 84; 342 32): its top half above the scroll view.
    auto row = label({24, 84, 342, 32}, "A row half scrolled away", 24);
    scroll->addSubview(row);
    screen->addSubview(scroll);
    window->layoutIfNeeded();
    EXPECT_EQ(lines(findings(AuditRule::overlapping)), "");

    row->removeFromSuperview();
    screen->addSubview(row);
    window->layoutIfNeeded();
    ASSERT_EQ(row->convertTo(row->bounds(), nullptr), gfx::Rect(24, 84, 342, 32));
    EXPECT_NE(lines(findings(AuditRule::overlapping)).find("\"A row half scrolled away\""), std::string::npos);
}

TEST_F(UiTestingAuditTest, WhatADimViewCoversWaitsForItsSheet) {
    screen->addSubview(field({24, 300, 342, 48}, "Phone number"));
    screen->addSubview(label({24, 300, 342, 24}, "Under the sheet"));
    // Above the dim view, which starts below the bar: still audited.
    screen->addSubview(label({24, 55, 200, 24}, "Faint title", 17, hex("#DDDDDD")));
    auto dim = std::make_shared<ui::View>(gfx::Rect{0, 91, 390, 753});
    dim->setBackgroundColor(gfx::Color::fromWhite(0, 0.5));
    dim->setAccessibilityIdentifier("dim");
    screen->addSubview(dim);
    auto sheet = std::make_shared<ui::View>(gfx::Rect{0, 544, 390, 300});
    sheet->setBackgroundColor(gfx::Color::white());
    sheet->addSubview(button({24, 200, 342, 52}, "Verify", "verify"));
    screen->addSubview(sheet);
    window->layoutIfNeeded();
    std::vector<AuditFinding> failures;
    for (const auto& f : ui::testing::audit(driver)) {
        if (f.level == AuditLevel::failure) failures.push_back(f);
    }
    ASSERT_EQ(failures.size(), 1u) << lines(failures);
    EXPECT_EQ(failures[0].rule, AuditRule::contrast);
    EXPECT_EQ(failures[0].text, "Faint title");
}

TEST_F(UiTestingAuditTest, TextASheetCutsAtItsEdgeWaitsForTheSheet) {
    // A sheet without a dim view, over the lower half: a line of the screen
    // behind, its centre just above the sheet's edge, is that screen's,
    // read once the sheet is closed; a bar as low over it is the same
    // screen's and lies over it.
    struct Case {
        const char* name;
        double height;
        bool faulty;
    };
    const Case cases[] = {{"sheet", 475, false}, {"bar", 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : std::vector(screen->subviews())) v->removeFromSuperview();
        screen->addSubview(label({24, 357, 342, 22}, "Name"));
        auto front = std::make_shared<ui::View>(gfx::Rect{0, 369, 390, c.height});
        front->setBackgroundColor(gfx::Color::white());
        front->addSubview(label({24, 20, 342, 24}, "Where the serial number is"));
        screen->addSubview(front);
        window->layoutIfNeeded();
        auto found = findings(AuditRule::overlapping);
        ASSERT_EQ(found.size(), c.faulty ? 1u : 0u) << lines(found);
        if (c.faulty) {
            EXPECT_EQ(found[0].text, "Name");
        }
    }
}

TEST_F(UiTestingAuditTest, TextBesideAParagraphsShortLastLineDoesNotOverlapIt) {
    // The paragraph's rectangle holds the word; its lines do not.
    auto paragraph = label({24, 100, 200, 60}, "Please select your country");
    paragraph->setNumberOfLines(0);
    screen->addSubview(paragraph);
    screen->addSubview(label({150, 136, 100, 20}, "Beside"));
    window->layoutIfNeeded();
    ASSERT_GT(paragraph->layoutForDrawing({200, 60}).lineCount(), 1);
    EXPECT_TRUE(findings(AuditRule::overlapping).empty()) << lines(findings(AuditRule::overlapping));
}

// ---- unnamed and small targets

TEST_F(UiTestingAuditTest, AControlWithoutTextNeedsAnIdentifier) {
    auto icon = button({24, 100, 48, 48}, "");
    screen->addSubview(icon);
    window->layoutIfNeeded();
    auto found = findings(AuditRule::unnamed);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].viewClass, "Button");

    icon->setAccessibilityIdentifier("close");
    EXPECT_TRUE(findings(AuditRule::unnamed).empty());

    // A field without text, named by the wrapper that holds it alone.
    auto wrapper = std::make_shared<ui::View>(gfx::Rect{24, 300, 342, 70});
    auto bare = std::make_shared<ui::TextField>(gfx::Rect{0, 30, 342, 40});
    wrapper->addSubview(bare);
    screen->addSubview(wrapper);
    window->layoutIfNeeded();
    ASSERT_EQ(findings(AuditRule::unnamed).size(), 1u) << lines(findings(AuditRule::unnamed));
    wrapper->setAccessibilityIdentifier("carrier");
    EXPECT_TRUE(findings(AuditRule::unnamed).empty()) << lines(findings(AuditRule::unnamed));
}

TEST_F(UiTestingAuditTest, SmallTouchTargetsAreNotesOnly) {
    screen->addSubview(button({24, 100, 30, 30}, "", "info"));
    screen->addSubview(button({24, 200, 44, 44}, "", "close"));
    window->layoutIfNeeded();
    auto found = findings(AuditRule::smallTarget);
    ASSERT_EQ(found.size(), 1u) << lines(found);
    EXPECT_EQ(found[0].identifier, "info");
    EXPECT_EQ(found[0].level, AuditLevel::note);
    EXPECT_EQ(found[0].line().rfind("note: small target: Button id=info", 0), 0u) << found[0].line();
}

// ---- where a scroll view rests

TEST_F(UiTestingAuditTest, AScrollViewAtRestLiesWithinItsRange) {
    struct Case {
        const char* name;
        gfx::Rect frame;
        double contentHeight;
        double offset;
        double bottomInset;
        const char* words;  // in the finding's description; null: sound
    };
    // The keyboard, when up, starts 508 from the top.
    const Case cases[] = {
        {"content that fits, scrolled past its range", {0, 100, 390, 600}, 500, 120, 0, "rests at offset (0 120)"},
        {"content that fits, at its top", {0, 100, 390, 600}, 500, 0, 0, nullptr},
        {"taller content at the end of its range", {0, 100, 390, 600}, 900, 300, 0, nullptr},
        {"taller content above its start", {0, 100, 390, 600}, 900, -40, 0, "outside the range (0 0) to (0 300)"},
        {"the keyboard's inset left behind", {0, 100, 390, 600}, 900, 0, 192, "keeps a bottom inset of 192"},
        {"an inset of its own, shallower than the keyboard", {0, 100, 390, 600}, 900, 0, 40, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = ui::ScrollView::make(c.frame);
        scroll->setContentSize({c.frame.width(), c.contentHeight});
        scroll->setContentInset({0, 0, c.bottomInset, 0});
        scroll->setContentOffset({0, c.offset});
        screen->addSubview(scroll);
        window->layoutIfNeeded();
        expectFindingHolding(c.words, [](const AuditFinding& f) { return f.rule == AuditRule::scrollRest; });
        scroll->removeFromSuperview();
    }
}

TEST_F(UiTestingAuditTest, AScrollViewBouncingUnderAFingerIsNotAtRest) {
    auto scroll = ui::ScrollView::make({0, 100, 390, 600});
    scroll->setContentSize({390, 500});
    scroll->setAlwaysBounceVertical(true);
    scroll->addSubview(label({24, 20, 300, 24}, "Account Verification"));
    screen->addSubview(scroll);
    window->layoutIfNeeded();
    const auto counts = [](const AuditFinding& f) { return f.rule == AuditRule::scrollRest; };

    // Pulled down past its top: out of its range while the finger holds it.
    auto touch = ui::EventDispatcher::touchDown(window, {195, 132});
    for (int i = 1; i <= 10; ++i) {
        advance(0.02);
        ui::EventDispatcher::touchMove(touch, {195, 132 + 12.0 * i});
    }
    ASSERT_LT(scroll->contentOffset().y, 0);
    expectFindingHolding(nullptr, counts);
    // Let go, it bounces back into its range, and rests there.
    ui::EventDispatcher::touchUp(touch);
    advance(0.05);
    ASSERT_TRUE(scroll->isDecelerating());
    expectFindingHolding(nullptr, counts);
    advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    expectFindingHolding(nullptr, counts);
}

// ---- while typing, once nothing moves: the field being edited lies whole
// in sight, and the form rests within the range the keyboard's inset gives.
// The form lies under a bar (91 to 797); the keyboard (508 to 844) is up
// for the field, with Next raised on it (456 to 508).

TEST_F(UiTestingAuditTest, WhileTypingTheEditedFieldLiesWholeInSight) {
    struct Case {
        const char* name;
        double fieldY;         // the edited field, in the content (48 high)
        double offset;         // the form's content offset
        double contentHeight;  // of the form (706 high on the screen)
        double bottomInset;    // the keyboard's, given by the keyboard manager
        bool moving;           // the form still bounces back
        const char* wanted;    // in a failure's line, or nothing for a sound screen
    };
    const Case cases[] = {
        {"the field above raised Next", 600, 291, 1086, 289, false, nullptr},
        {"the field at the top of the form", 200, 200, 1086, 289, false, nullptr},
        {"the field dragged above the form", 200, 290, 1086, 289, false,
         "edited out of sight: TextField id=field \"Detail address\" (24 1; 342 48): the field being edited, at "
         "(24 1; 342 48), runs 90 above what ScrollView shows at (0 91; 390 706)"},
        {"the field under raised Next", 600, 261, 1086, 289, false,
         "lies 22 under the button raised on the keyboard at (0 456; 390 52)"},
        {"the field under the keyboard", 600, 0, 1086, 289, false, "lies 231 under the keyboard at (0 508; 390 336)"},
        {"the field out of sight, the form still moving", 600, 0, 1086, 289, true, nullptr},
        {"the form flung past the range the keyboard's inset gives", 600, 700, 1086, 289, false,
         "scroll rest: ScrollView (0 91; 390 706): rests at offset (0 700) with the keyboard up, outside the range "
         "(0 0) to (0 669)"},
    };
    const auto counts = [](const AuditFinding& f) {
        return f.rule == AuditRule::editedOutOfSight || f.rule == AuditRule::scrollRest;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Keyboard::shared().reset();
        const auto previous = screen->subviews();
        for (const auto& v : previous) v->removeFromSuperview();
        auto scroll = ui::ScrollView::make({0, 91, 390, 706});
        scroll->setContentSize({390, c.contentHeight});
        auto edited = field({24, c.fieldY, 342, 48}, "Detail address");
        scroll->addSubview(edited);
        screen->addSubview(scroll);
        screen->addSubview(button({0, 456, 390, 52}, "Next", "next"));
        window->layoutIfNeeded();
        edited->becomeFirstResponder();
        drain();
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        scroll->setContentInset({0, 0, c.bottomInset, 0});
        scroll->setContentOffset({0, c.offset});
        if (c.moving) {
            // Pulled down past its top, let go: it bounces back.
            auto touch = ui::EventDispatcher::touchDown(window, {195, 400});
            for (int i = 1; i <= 10; ++i) {
                advance(0.02);
                ui::EventDispatcher::touchMove(touch, {195, 400 + 12.0 * i});
            }
            ui::EventDispatcher::touchUp(touch);
            advance(0.05);
            ASSERT_TRUE(scroll->isDecelerating());
        }
        expectFindingHolding(c.wanted, counts);
        edited->resignFirstResponder();
        drain();
    }
}

// ---- what reports show

TEST_F(UiTestingAuditTest, AFieldsContentIsReportedAsItsLength) {
    auto f = field({24, 100, 342, 48}, "Phone number");
    screen->addSubview(f);
    window->layoutIfNeeded();
    EXPECT_EQ(ui::testing::reportedText(*f), "Phone number");
    f->setText("01012345678");
    EXPECT_EQ(ui::testing::reportedText(*f), "<11 characters>");
    EXPECT_EQ(driver.dump().find("01012345678"), std::string::npos) << driver.dump();
    EXPECT_NE(driver.dump().find("<11 characters>"), std::string::npos);
    auto texts = driver.visibleTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "01012345678"), texts.end());
}

}  // namespace ui_testing_audit_tests
