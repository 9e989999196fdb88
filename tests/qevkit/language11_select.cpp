/*
 * Opens the language screen from the remittance home and checks both ways out of it: choosing a
 * language switches to it and returns home, while going back leaves the language as it was. The
 * tests start from the English the fixture sets and read the outcome from the module-wide current
 * language. Each tap is followed by settle(), so the screen on top is read only once the move is
 * done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Manager/ThemeMananger.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Transfer/TransferViewController.h"
#include "nav8_support.h"

namespace language11_select_tests {

using nav8test::JourneyTest;

TEST_F(JourneyTest, LanguageScreenOffersThreeCountriesAndSwitchesTheLanguage) {
    launch();
    driver.tap("qev.language");
    settle();
    auto screen = top<qev::SelectLanguageViewController>();
    ASSERT_TRUE(screen);
    std::vector<std::string> labels;
    for (const auto& view : screen->buttonsStackView()->arrangedSubviews()) {
        auto button = std::dynamic_pointer_cast<qev::SelectLanguageViewController::CountryButton>(view);
        ASSERT_TRUE(button);
        labels.push_back(button->label()->text().value_or(""));
        EXPECT_TRUE(button->countryImageView()->image());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"한국어", "中國語", "English"}));
    EXPECT_DOUBLE_EQ(screen->buttonsStackView()->frame().size.height, 242);
    // Opening the screen changes no language.
    EXPECT_EQ(qev::Localize::currentLanguage(), "en");
    shoot("language11", "language");

    // The tap on a country is the whole choice: it switches the language and leaves the screen
    // with no confirming tap.
    driver.tap("qev.language.zh-Hans");
    settle();
    EXPECT_EQ(qev::Localize::currentLanguage(), "zh-Hans");
    EXPECT_TRUE(top<qev::TransferViewController>());
    EXPECT_TRUE(driver.findByText("请选择付款方式"));
}

TEST_F(JourneyTest, LeavingByTheBackButtonKeepsTheLanguage) {
    launch();
    driver.tap("qev.language");
    settle();
    driver.tapBack();
    settle();
    EXPECT_TRUE(top<qev::TransferViewController>());
    EXPECT_EQ(qev::Localize::currentLanguage(), "en");
    // A language screen made anew starts with nothing chosen.
    auto made = qev::SelectLanguageViewController::makeScreen();
    // The model comes back as the screen's stepper, so it is cast to its own type before its
    // choice can be read.
    auto viewModel = std::dynamic_pointer_cast<qev::SelectLanguageViewModel>(made.stepper);
    ASSERT_TRUE(viewModel);
    EXPECT_FALSE(viewModel->selectedCountry().value());
}

}  // namespace language11_select_tests
