/*
 * Opens alerts through the various showAlert forms of the shared NotiManager and works them as a
 * user would, tapping buttons by their titles. The manager builds an AlertDialog and presents it
 * over the top controller, and the tests reach it from there to check its buttons, sizes and
 * colours. Time is advanced once to let the popup settle and again after a tap, since a closing
 * button's action waits for the dismissal to end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Popup/AlertDialog.h"
#include "Component/Views/Popup/AlertDialogButton.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Manager/NotiManager.h"
#include "alert7_support.h"
#include "ui/Layer.h"

namespace alert7_manager_alerts_test {

using alert7test::PopupTest;
using qev::NotiManager;

// Adds nothing to PopupTest and serves to give these cases a suite name of their own.
class NotiManagerAlertTest : public PopupTest {};

// The close confirmation of the journeys: cancel on the left, confirm on
// the right, both 119 x 52 in a 244-wide row of a 292-wide white card on a
// 390-point phone; the confirm action runs only once the popup has gone.
TEST_F(NotiManagerAlertTest, FiveArgumentCloseConfirmationClosesThenActs) {
    int closed = 0;
    bool popupGoneWhenActing = false;
    NotiManager::shared().showAlert("", qev::String::localized("Do you want to end the remittance?"), "Cancel",
                                    qev::String::localized("Close"), [&] {
                                        ++closed;
                                        // Recorded inside the action, because a check made
                                        // afterwards could not tell whether the popup was already
                                        // gone when the action ran.
                                        popupGoneWhenActing = screen->presentedViewController() == nullptr;
                                    });
    advance(1);
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    auto container = popup->popupContainerView();
    EXPECT_DOUBLE_EQ(windowFrame(*container->container()).size.width, 292);
    // The row is 48 narrower than the card, and two buttons of 119 leave 244 - 238 = 6 between
    // them.
    EXPECT_DOUBLE_EQ(windowFrame(*container->buttonStackView()).size.width, 244);
    ASSERT_EQ(popup->buttons().size(), 2u);
    auto cancel = popup->buttons()[0];
    auto confirm = popup->buttons()[1];
    // The casts check the button classes: the cancel button is a DefaultButton, the confirm button
    // a DestructiveButton.
    EXPECT_NE(std::dynamic_pointer_cast<qev::DefaultButton>(cancel), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<qev::DestructiveButton>(confirm), nullptr);
    for (const auto& button : {cancel, confirm}) {
        EXPECT_DOUBLE_EQ(windowFrame(*button).size.width, 119);
        EXPECT_DOUBLE_EQ(windowFrame(*button).size.height, 52);
        EXPECT_DOUBLE_EQ(button->layer()->cornerRadius(), 8);
    }
    EXPECT_LT(windowFrame(*cancel).origin.x, windowFrame(*confirm).origin.x);
    // A separator belongs to the button on its right, so the first button in a row has none.
    EXPECT_FALSE(cancel->needsLeftSeparator());
    EXPECT_TRUE(confirm->needsLeftSeparator());
    EXPECT_EQ(cancel->titleColor(), qev::UIColor::primary::main_dark::green1());
    EXPECT_EQ(confirm->titleColor(), gfx::Color::white());
    EXPECT_EQ(confirm->buttonColor(), qev::UIColor::themed::filledGreen());
    EXPECT_NE(driver.findByText("Do you want to end the remittance?"), nullptr);

    // The test's own shared pointers would keep the popup alive, so they are all released before
    // the tap. The weak pointer then shows whether anything else still holds it.
    std::weak_ptr<qev::AlertDialog> weakPopup = popup;
    popup.reset();
    cancel.reset();
    confirm.reset();
    container.reset();
    driver.tap("Close");
    EXPECT_EQ(closed, 0) << "the action waits for the dismissal";
    advance(1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(popupGoneWhenActing);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(weakPopup.expired()) << "a dismissed popup is freed";
}

TEST_F(NotiManagerAlertTest, CancelOnlyClosesThePopup) {
    int acted = 0;
    NotiManager::shared().showAlert("", "Title", "Cancel", "Close", [&] { ++acted; });
    advance(1);
    // Confirm's action must stay unrun even after the dismissal has finished, hence the wait
    // before the count is read.
    driver.tap("Cancel");
    advance(1);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// Without a cancel title the confirm button takes the whole row and keeps
// the destructive look; a left-out confirm title is "확인" localised.
TEST_F(NotiManagerAlertTest, SixArgumentAlertWithOneConfirmButton) {
    int requested = 0;
    // The cancel and confirm titles are both left out: the first means no cancel button, the
    // second a default title.
    NotiManager::shared().showAlert("인증번호를 재요청 해 주세요", std::string("인증번호 5회 오류"), std::nullopt,
                                    std::nullopt, std::nullopt, [&] { ++requested; });
    advance(1);
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->buttons().size(), 1u);
    auto confirm = popup->buttons()[0];
    // The default title goes through localisation, which gives "OK" in the language these tests
    // run in.
    EXPECT_EQ(confirm->currentTitle(), "OK");
    EXPECT_DOUBLE_EQ(windowFrame(*confirm).size.width, 244);
    // A button alone in its row is rounder, 25 instead of 8, and has dark green text on light
    // green instead of white on the filled green.
    EXPECT_DOUBLE_EQ(confirm->layer()->cornerRadius(), 25);
    EXPECT_EQ(confirm->titleColor(), qev::UIColor::primary::main_dark::green1());
    EXPECT_EQ(confirm->buttonColor(), qev::UIColor::primary::main_light::green2());
    confirm.reset();
    popup.reset();
    driver.tap("OK");
    advance(1);
    EXPECT_EQ(requested, 1);
}

TEST_F(NotiManagerAlertTest, ConfirmTitleDefaultFollowsTheLanguage) {
    // The language is set before the alert is made. In Korean the default title reads the same as
    // its key, where the case above reads "OK".
    qev::Localize::setCurrentLanguage("ko");
    NotiManager::shared().showAlert("", std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr);
    advance(1);
    EXPECT_NE(driver.findByText("확인"), nullptr);
}

// The cancel title is localised inside, so "취소" shows its translation.
TEST_F(NotiManagerAlertTest, CancelTitlesAreLocalisedInside) {
    // A missing cancel title still gives a cancel button here, whereas in showAlert it leaves the
    // button out. "Go" comes through as given.
    NotiManager::shared().showAlertWithCancel("", "Title", std::nullopt, "Go", nullptr);
    advance(1);
    EXPECT_NE(driver.findByText("Cancel"), nullptr);
    EXPECT_NE(driver.findByText("Go"), nullptr);
}

TEST_F(NotiManagerAlertTest, SevenArgumentFormGivesEachButtonItsAction) {
    std::vector<std::string> ran;
    NotiManager::shared().showAlert(
        "", "Title", std::nullopt, "Cancel", "Close", [&] { ran.push_back("cancel"); },
        [&] { ran.push_back("confirm"); });
    advance(1);
    driver.tap("Cancel");
    advance(1);
    // Comparing the whole list shows that the cancel action ran exactly once and that the confirm
    // action did not run.
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
}

TEST_F(NotiManagerAlertTest, WithoutATopControllerTheAlertIsDropped) {
    // With the screen, the window and the application state gone there is no controller to present
    // on, and the call has to return without failing.
    screen.reset();
    window.reset();
    ui::Application::shared().reset();
    NotiManager::shared().showAlert("", "Title", "Cancel", "Close", nullptr);
    advance(1);
    // The search is by container type, so it would find the alert whatever its texts were.
    EXPECT_TRUE(driver.findAllByType<qev::AlertDialogContainerView>().empty());
}

TEST_F(NotiManagerAlertTest, AnAlertOverAnAlertStacks) {
    NotiManager::shared().showAlert("", "First", "Cancel", "Close", nullptr);
    advance(1);
    NotiManager::shared().showAlert("", "Second", "Cancel", "Close", nullptr);
    advance(1);
    auto first = presentedPopup();
    ASSERT_NE(first, nullptr);
    // The second alert is presented by the first and not by the screen, so it is reached through
    // the first one's presentedViewController.
    auto second = std::dynamic_pointer_cast<qev::AlertDialog>(first->presentedViewController());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->presentingViewController(), first);
    second.reset();
    first.reset();
    // Both alerts have a button titled "Close", and the tap has to land on the upper one.
    driver.tap("Close");
    advance(1);
    EXPECT_NE(presentedPopup(), nullptr) << "the upper one left, the lower one stays";
    EXPECT_NE(driver.findByText("First"), nullptr);
}

// Empty titles and messages still lay out: a card with only its button.
TEST_F(NotiManagerAlertTest, EmptyTextsLayOut) {
    // An empty title and an empty string argument are passed as values, which is different from
    // leaving them out with nullopt.
    NotiManager::shared().showAlert("", std::string(""), std::nullopt, std::nullopt, std::string(""), nullptr);
    advance(1);
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    const auto card = windowFrame(*popup->popupContainerView()->container());
    // The card has to be taller than its 52-point button, as the space around the content remains
    // when the texts are empty.
    EXPECT_GT(card.size.height, 52);
    // googletest evaluates the streamed part just when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace alert7_manager_alerts_test
