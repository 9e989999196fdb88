// The call (ARS) journey's ways out, started as the host's `journey ars`
// does: the close button asks first, customer service and the confirmed
// close give the host its screen back and release the journey, and a
// parent-screen step leaves the screens as they are.

#include <memory>
#include <string>

#include "Component/ViewController/Base/QEVStep.h"
#include "Util/Localize.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewController.h"
#include "ViewContrller/ARSAuth/RecieveCallViewController.h"
#include "cdd15_support.h"

namespace {

class ARSJourneyTest : public cdd15test::DueDiligenceTest {
protected:
    // The journey at its introduction, or at its calling screen after Next.
    void startAt(bool calling) {
        start(qev::QEVStep::Kind::ARSAuthIsRequired);
        ASSERT_TRUE(top<qev::RecieveCallViewController>());
        if (!calling) return;
        driver.tap("qev.next");
        settle();
        ASSERT_TRUE(top<qev::AuthViaCallViewController>());
    }
    // A step from the view model of the screen on top, as its buttons send.
    void emitFromTop(const flow::Step& step) {
        if (auto calling = top<qev::AuthViaCallViewController>()) {
            calling->viewModel()->steps().accept(step);
        } else if (auto intro = top<qev::RecieveCallViewController>()) {
            intro->viewModel()->steps().accept(step);
        }
    }
    static std::string question() { return qev::String::localized("휴대폰 인증을 종료하시겠습니까?"); }
};

TEST_F(ARSJourneyTest, CloseAsksAndCloseGivesTheHostItsScreenBack) {
    for (const bool calling : {false, true}) {
        SCOPED_TRACE(calling ? "calling screen" : "introduction");
        lines.clear();
        startAt(calling);
        const auto screens = journey()->viewControllers().size();
        driver.tap("qev.close");
        settle();
        ASSERT_TRUE(driver.findByText(question()));
        driver.tap(qev::String::localized("Cancel"));
        settle();
        EXPECT_FALSE(driver.findByText(question()));
        ASSERT_TRUE(journey());
        EXPECT_EQ(journey()->viewControllers().size(), screens);
        driver.tap("qev.close");
        settle();
        driver.tap(qev::String::localized("Close"));
        settle();
        EXPECT_EQ(windowRoot(), hostRoot);
        EXPECT_EQ(count("ARSAuthFlow: deinit"), 1u);
    }
}

TEST_F(ARSJourneyTest, CustomerServiceEndsTheJourneyAndAParentScreenStepChangesNothing) {
    for (const bool calling : {false, true}) {
        SCOPED_TRACE(calling ? "calling screen" : "introduction");
        lines.clear();
        startAt(calling);
        const auto screens = journey()->viewControllers().size();
        emitFromTop(qev::QEVStep::parentScreen());
        settle();
        ASSERT_TRUE(journey());
        EXPECT_EQ(journey()->viewControllers().size(), screens);
        driver.tap("qev.customerService");
        settle();
        EXPECT_EQ(windowRoot(), hostRoot);
        EXPECT_EQ(count("ARSAuthFlow: deinit"), 1u);
    }
}

}  // namespace
