// The enhanced-due-diligence journey: its traces, the two choice screens
// (one design), the outcome screens presented over the flow and their
// button that ends the module, and the titles in every language.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Define/CustomerCenter.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/Flow/EDDStep.h"
#include "ViewContrller/EDD/EDDPurposeViewController.h"
#include "ViewContrller/EDD/EDDSrcFundViewController.h"
#include "ViewContrller/EDD/IsNotAvalableToUseServiceViewController.h"
#include "ViewContrller/EDD/IsProcessingToUseServiceViewController.h"
#include "cdd15_support.h"

namespace edd16_flow_tests {

using cdd15test::DueDiligenceTest;

class EddFlowTest : public DueDiligenceTest {
protected:
    void SetUp() override {
        DueDiligenceTest::SetUp();
        start(qev::QEVStep::Kind::eddPurposeIsRequired);
        purpose = top<qev::EDDPurposeViewController>();
        ASSERT_TRUE(purpose);
    }
    void TearDown() override {
        purpose.reset();
        DueDiligenceTest::TearDown();
    }
    // The position of the first line equal to `line`, or npos.
    std::size_t at(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? std::string::npos : static_cast<std::size_t>(it - lines.begin());
    }
    std::shared_ptr<qev::EDDSrcFundViewController> goToSource() {
        driver.tap(purpose->options()[1]);
        driver.tap(driver.findById("qev.next"));
        settle();
        return top<qev::EDDSrcFundViewController>();
    }

    std::shared_ptr<qev::EDDPurposeViewController> purpose;
};

TEST_F(EddFlowTest, StartingTracesTheInitialStepThenThePurposeScreen) {
    ASSERT_NE(at(">>>>> 3"), std::string::npos);
    EXPECT_LT(at(">>>>> 3"), at(">>>>>>> step EDDFlow :: purposeSelect"));
    EXPECT_LT(at(">>>>>>> step EDDFlow :: purposeSelect"), at(">>>>>> 9"));
    EXPECT_EQ(windowRoot(), journey());
    // Root steps of no arm here pass unchanged and trace nothing.
    const auto traced = lines.size();
    purpose->requireViewModel().steps().accept(qev::QEVStep::selectLanguage());
    purpose->requireViewModel().steps().accept(qev::QEVStep::eddPurposeIsRequired());
    settle();
    EXPECT_EQ(lines.size(), traced);
    EXPECT_EQ(top<qev::EDDPurposeViewController>(), purpose);
}

// One table over both choice screens: the colours of each option, Next's
// state, and what a tap on another option or the same one again does.
TEST_F(EddFlowTest, BothChoiceScreensChooseOneOptionAndEnableNext) {
    using Options = std::array<std::shared_ptr<qev::RoundButton>, 4>;
    const auto chosenAt = [](const Options& options) {
        std::vector<int> dark;
        for (int i = 0; i < 4; ++i) {
            const auto& o = options[static_cast<std::size_t>(i)];
            const bool isDark = o->backgroundColor() == qev::UIColor::primary::main_dark::green4();
            EXPECT_EQ(o->titleColor(ui::ControlState::normal), isDark ? qev::UIColor::primary::main_dark::green3()
                                                                      : qev::UIColor::primary::main_light::green1());
            if (isDark) {
                dark.push_back(i);
            } else {
                EXPECT_EQ(o->backgroundColor(), qev::UIColor::themed::unchosenChoice());
            }
        }
        return dark;
    };
    // Tap, another, the same again (no deselection), another.
    const std::vector<int> taps{2, 0, 0, 3};
    const auto walk = [&](const Options& options, const std::shared_ptr<qev::RoundButton>& next) {
        EXPECT_TRUE(chosenAt(options).empty());
        EXPECT_FALSE(next->isEnabled());
        for (int tap : taps) {
            driver.tap(options[static_cast<std::size_t>(tap)]);
            EXPECT_EQ(chosenAt(options), std::vector<int>{tap});
            EXPECT_TRUE(next->isEnabled());
        }
    };
    {
        SCOPED_TRACE("purpose");
        walk(purpose->options(), purpose->_nextButton);
    }
    driver.tap(driver.findById("qev.next"));
    settle();
    auto source = top<qev::EDDSrcFundViewController>();
    ASSERT_TRUE(source);
    {
        SCOPED_TRACE("source");
        walk(source->options(), source->_nextButton);
    }
    // The colours are the same in dark.
    setStyle(ui::UserInterfaceStyle::dark);
    settle();
    EXPECT_EQ(chosenAt(source->options()), std::vector<int>{3});
    setStyle(ui::UserInterfaceStyle::light);
    settle();
    shoot("edd16", "source-chosen");
    // Back on the purpose screen, its choice is still shown.
    driver.tapBack();
    settle();
    EXPECT_EQ(chosenAt(purpose->options()), std::vector<int>{3});
}

TEST_F(EddFlowTest, PurposeOptionsAndTheStartingLook) {
    for (const auto& o : purpose->options()) {
        EXPECT_EQ(o->backgroundColor(), qev::UIColor::themed::unchosenChoice());
    }
    EXPECT_FALSE(purpose->_nextButton->isEnabled());
    // A tap on the disabled Next leads nowhere.
    driver.tap(driver.findById("qev.next"));
    settle();
    EXPECT_EQ(top<qev::EDDPurposeViewController>(), purpose);
    EXPECT_TRUE(driver.findByText("해외결제 + 국내결제"));
    shoot("edd16", "purpose");
    driver.tap(purpose->options()[1]);
    EXPECT_EQ(purpose->options()[1]->backgroundColor(), qev::UIColor::primary::main_dark::green4());
    EXPECT_TRUE(purpose->_nextButton->isEnabled());
    shoot("edd16", "purpose-chosen");
}

TEST_F(EddFlowTest, SourceNextPresentsOneReviewScreenWhoseExitEndsTheModule) {
    auto source = goToSource();
    ASSERT_TRUE(source);
    EXPECT_NE(at(">>>>>>> step EDDFlow :: sourceSelect"), std::string::npos);
    shoot("edd16", "source");
    driver.tap(source->options()[2]);
    qev::KeyboardManagerSwitch::setEnable(true);
    // Quick taps on Next (faster than the screen can come up): each one
    // traced, one screen shown.
    driver.tap(driver.findById("qev.next"));
    for (int i = 0; i < 2; ++i) source->requireViewModel().tappedNextButton().accept({});
    settle();
    EXPECT_EQ(count(">>>>>>>> GO NEXT"), 3u);
    EXPECT_EQ(count(">>>>>>> step EDDFlow :: isProcessing"), 3u);
    auto review =
        std::dynamic_pointer_cast<qev::IsProcessingToUseServiceViewController>(journey()->presentedViewController());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_TRUE(driver.findByText("결과가 나오기까지 영업일 기준 1~2일 걸려요"));
    EXPECT_EQ(review->_nextButton->title(ui::ControlState::normal).value_or(""), qev::String::localized("Exit"));
    shoot("edd16", "review");

    std::weak_ptr<qev::IsProcessingToUseServiceViewController> weak = review;
    review.reset();
    source.reset();
    driver.tap(driver.findById("qev.next"));
    settle();
    EXPECT_NE(at(">>>>>>> step EDDFlow :: terminate"), std::string::npos);
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_FALSE(qev::KeyboardManagerSwitch::enable());
    purpose.reset();
    settle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(EddFlowTest, TheNotAvailableScreenNamesTheCustomerCentre) {
    purpose->requireViewModel().steps().accept(qev::EDDStep::isNotAvalableToUseService());
    settle();
    auto refused =
        std::dynamic_pointer_cast<qev::IsNotAvalableToUseServiceViewController>(journey()->presentedViewController());
    ASSERT_TRUE(refused);
    EXPECT_TRUE(driver.findByText("서비스를 이용할 수 없어요"));
    const auto note = refused->bottomDescriptionLabel()->attributedText();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->string(), "자세한 사항은 고객센터로 문의해주세요\n" + qev::CustomerCenter::mailAddress());
    // Its bottom edge 38 above the button's top.
    EXPECT_NEAR(refused->_nextButton->frame().minY() - refused->bottomDescriptionLabel()->frame().maxY(), 38, 0.5);
    shoot("edd16", "not-available");
}

TEST_F(EddFlowTest, CustomerServiceLeavesAtOnce) {
    driver.tap(driver.findById("qev.customerService"));
    settle();
    EXPECT_EQ(windowRoot(), hostRoot);
    EXPECT_NE(at(">>>>>>> step EDDFlow :: customerService"), std::string::npos);
}

// Titles follow the language: Next on the choice screens is the key
// "Next", the not-available button "QEV " and "종료하기", both made again at
// each switch.
TEST_F(EddFlowTest, ButtonTitlesSpeakTheCurrentLanguageAfterEverySwitch) {
    purpose->requireViewModel().steps().accept(qev::EDDStep::isNotAvalableToUseService());
    settle();
    auto refused =
        std::dynamic_pointer_cast<qev::IsNotAvalableToUseServiceViewController>(journey()->presentedViewController());
    ASSERT_TRUE(refused);
    for (const std::string language : {"ko", "zh-Hans", "en", "ko"}) {
        SCOPED_TRACE(language);
        qev::Localize::setCurrentLanguage(language);
        settle();
        EXPECT_EQ(purpose->_nextButton->title(ui::ControlState::normal).value_or(""), qev::String::localized("Next"));
        EXPECT_EQ(refused->_nextButton->title(ui::ControlState::normal).value_or(""),
                  "QEV " + qev::String::localized("종료하기"));
    }
    EXPECT_NE(qev::String::localized("Next"), "Next");  // Korean has its own word
}

}  // namespace edd16_flow_tests
