/*
 * Puts one low-contrast label on a screen and has the render judge look at it under each pairing
 * of allow-list and switch. The walks' list does not name the finding, while a list parsed in the
 * test does. Each round captures standard output and, where a failure is due, intercepts it, so
 * the test sees both ways the judge can report. A named finding must come out in neither.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alert7_support.h"
#include "render_audit.h"
#include "ui/Label.h"
#include "ui/testing/AuditAllowList.h"

// The render tests' judge: a finding the allow-list does not name fails the
// test while the walks' switch is on, and is only printed with it off.
namespace render_audit_judge_test {

class RenderJudgeTest : public alert7test::PopupTest {};

TEST_F(RenderJudgeTest, FailsOnAnUnnamedFindingOnlyWhileExpectedClean) {
    // Grey #999999 on white, 2.85:1: no line of the walks' list names it.
    auto label = ui::Label::make();
    label->setText("흐린 안내 문구");
    label->setFont(qev::UIFont::R2_15());
    // 0.6 of 255 is 153, hex 99, which is the colour the allow-list line below spells out.
    label->setTextColor(gfx::Color(0.6, 0.6, 0.6));
    label->setFrame({24, 120, 342, 40});
    screen->view()->setBackgroundColor(gfx::Color::white());
    screen->view()->addSubview(label);
    advance(0.5);
    const std::vector<std::shared_ptr<ui::Window>> windows{window};
    const auto light = ui::UserInterfaceStyle::light;
    // The fields are shot, language, style, finding and reason. The language is a wildcard, but
    // the style is light only, matching the style judged below.
    const auto naming = ui::testing::AuditAllowList::parse(
        "render-judge-grey|*|light|contrast: Label \"흐린 안내 문구\" * text #999999 on #FFFFFF|a sample");

    struct Case {
        const char* what;
        // Held by reference, so the list has to outlive the table.
        const ui::testing::AuditAllowList& list;
        bool clean;
        bool fails;
        bool prints;
    };
    const Case cases[] = {
        {"unnamed, switch on", rendertest::walkAllowList(), true, true, false},
        {"unnamed, switch off", rendertest::walkAllowList(), false, false, true},
        {"named, switch on", naming, true, false, false},
        {"named, switch off", naming, false, false, false},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        if (c.fails) {
            // Swallows the expected failure so that it does not fail this test, and itself fails
            // unless exactly one non-fatal failure containing this text is raised.
            EXPECT_NONFATAL_FAILURE(rendertest::judgeShot(windows, "render-judge-grey", "ko", light, c.list, c.clean),
                                    "render-judge-grey ko light:\n  contrast: Label \"흐린 안내 문구\"");
        } else {
            rendertest::judgeShot(windows, "render-judge-grey", "ko", light, c.list, c.clean);
        }
        // Ends the capture in every round; googletest allows only one at a time, so the next round
        // could not start its own otherwise.
        const auto printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("render-judge-grey ko light:") != std::string::npos, c.prints) << c.what << printed;
    }
}

}  // namespace render_audit_judge_test
