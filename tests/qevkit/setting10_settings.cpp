#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "Manager/Navigation/Flow/SettingStep.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewController.h"
#include "ViewContrller/Setting/MainSettingViewController.h"
#include "nav8_support.h"
#include "ui/ScrollView.h"

namespace setting10_settings_tests {

class SettingJourneyTest : public nav8test::JourneyTest {
protected:
    std::shared_ptr<qev::MainSettingViewController> settings() const { return top<qev::MainSettingViewController>(); }
    // The sheets attached to the settings screen, first attached first.
    std::vector<std::shared_ptr<qev::AskToLaterOrPhoneAuthViewController>> sheets() const {
        std::vector<std::shared_ptr<qev::AskToLaterOrPhoneAuthViewController>> found;
        if (auto screen = settings()) {
            for (const auto& child : screen->children()) {
                if (auto s = std::dynamic_pointer_cast<qev::AskToLaterOrPhoneAuthViewController>(child)) {
                    found.push_back(s);
                }
            }
        }
        return found;
    }
};

TEST_F(SettingJourneyTest, ShowsTheSampleRowsAndItsOwnIdentificationText) {
    gotoSettings();
    auto screen = settings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->nameLabel()->text(), "김큐이");
    EXPECT_EQ(screen->phoneNumberLabel()->text(), "010 9999 8888");
    // The row labels read as stored until the first language change.
    EXPECT_TRUE(driver.findByText("이름"));
    EXPECT_TRUE(driver.findByText("휴대폰번호"));
    // The identification row has a text of its own, not the phone label.
    EXPECT_TRUE(driver.findByText("Change ID"));
    EXPECT_TRUE(driver.findByText("Change PIN"));
    EXPECT_TRUE(screen->backgroundDimView()->isHidden());

    qev::Localize::setCurrentLanguage("zh-Hans");
    settle();
    EXPECT_TRUE(driver.findByText("姓名"));
    EXPECT_TRUE(driver.findByText("手机号码"));
    EXPECT_TRUE(driver.findByText("更改身份证件"));
    EXPECT_TRUE(driver.findByText("안내문구가 들어갑니다"));
}

TEST_F(SettingJourneyTest, PencilsAndPasscodeOpenTheSheetInTheirModeAndTheDimViewClosesIt) {
    gotoSettings();
    driver.tap("qev.setting.namePencil");
    settle();
    ASSERT_EQ(sheets().size(), 1u);
    EXPECT_EQ(sheets().front()->titleLabel()->text(), "이름이나 휴대폰번호를 변경하려면\n휴대폰 인증이 필요해요");
    EXPECT_FALSE(settings()->backgroundDimView()->isHidden());
    shoot("setting10", "sheet-my-info");

    // A second request while the sheet is up attaches no second sheet.
    settings()->requireViewModel().tappedChangePasscode().accept({});
    settle();
    EXPECT_EQ(sheets().size(), 1u);

    driver.tap("qev.dim");
    settle();
    EXPECT_TRUE(sheets().empty());
    EXPECT_TRUE(settings()->backgroundDimView()->isHidden());

    driver.tap("qev.setting.passcodeArrow");
    settle();
    ASSERT_EQ(sheets().size(), 1u);
    EXPECT_EQ(sheets().front()->titleLabel()->text(), "비밀번호를 변경하려면\n휴대폰 인증이 필요해요");
    shoot("setting10", "sheet-passcode");
    driver.tap("Maybe later");
    settle();
    EXPECT_TRUE(sheets().empty());
    // The flow took the sheet away: the dim view follows without a tap.
    EXPECT_TRUE(settings()->backgroundDimView()->isHidden());
}

TEST_F(SettingJourneyTest, IdentificationArrowDoesNothingAndVerifyRemovesTheSheet) {
    gotoSettings();
    // The row lies under the fold: scroll to it first.
    settle(0.5);
    const auto& scroll = settings()->_backgroundScrollView;
    scroll->setContentOffset({0, scroll->contentSize().height - scroll->bounds().size.height});
    settle();
    shoot("setting10", "settings-scrolled");
    driver.tap("qev.setting.identificationArrow");
    settle();
    EXPECT_TRUE(sheets().empty());
    EXPECT_TRUE(settings()->backgroundDimView()->isHidden());

    driver.tap("qev.setting.phonePencil");
    settle();
    ASSERT_EQ(sheets().size(), 1u);
    std::vector<std::string> steps;
    auto subscription = sheets().front()->requireViewModel().steps().asObservable().subscribe(
        [&](const flow::Step& s) { steps.push_back(s.description()); });
    driver.tap("Verify");
    settle();
    subscription.dispose();
    EXPECT_EQ(steps, (std::vector<std::string>{"SettingStep.isRequiredPhoneAuth"}));
    // Phone verification is not built yet: the sheet goes, settings stay.
    EXPECT_TRUE(sheets().empty());
    EXPECT_TRUE(settings());
}

TEST_F(SettingJourneyTest, CloseConfirmationEndsTheModuleAndLanguageReturnsToSettings) {
    gotoSettings();
    shoot("setting10", "settings");
    driver.tap("qev.language");
    settle();
    ASSERT_TRUE(top<qev::SelectLanguageViewController>());
    driver.tap("qev.language.ko");
    settle();
    EXPECT_TRUE(settings());
    EXPECT_TRUE(driver.findByText("한국 송금 서비스 설정"));

    driver.tap("qev.close");
    settle();
    EXPECT_TRUE(driver.findByText("송금을 종료하시겠습니까?"));
    driver.tap("닫기");
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_EQ(count("SettingFlow: deinit"), 1u);
    EXPECT_FALSE(qev::KeyboardManagerSwitch::enable());
}

}  // namespace setting10_settings_tests

namespace setting10_language_while_up_tests {

using setting10_settings_tests::SettingJourneyTest;

// A language change while the sheet or the language screen is up breaks
// nothing: the sheet keeps its texts, the screens underneath renew theirs.
TEST_F(SettingJourneyTest, ALanguageChangeWhileASheetOrTheLanguageScreenIsUp) {
    gotoSettings();
    driver.tap("qev.setting.namePencil");
    settle();
    ASSERT_EQ(sheets().size(), 1u);
    qev::Localize::setCurrentLanguage("zh-Hans");
    settle();
    EXPECT_TRUE(driver.findByText("Maybe later"));
    EXPECT_TRUE(driver.findByText("韩国汇款服务设置"));
    driver.tap("qev.dim");
    settle();

    driver.tap("qev.language");
    settle();
    qev::Localize::setCurrentLanguage("en");
    settle();
    EXPECT_TRUE(driver.findByText("Please select your country · language"));
    driver.tapBack();
    settle();
    EXPECT_TRUE(driver.findByText("Korea remittance settings"));
    // A key a table lacks shows as written.
    EXPECT_EQ(qev::String::localized("no such key in any table"), "no such key in any table");
}

}  // namespace setting10_language_while_up_tests
