#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Manager/KeyboardManagerSwitch.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"
#include "ViewContrller/BankAuth/SelectBankViewController.h"
#include "bank14_support.h"
#include "kits/KeyboardManager.h"
#include "render_audit.h"
#include "ui/Renderer.h"
#include "ui/testing/Audit.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_render_test {

// Pictures of the three bank screens for a person to look at:
// <output>/bank14/<screen>_<language>_<style>.png, each judged by the audit.
// Nothing compares pixels.
class BankRenderTest : public bank14test::BankScreenTest {
protected:
    // The module's entry switches the keyboard manager on before any of
    // these screens shows: without it a field the screen focuses on entry
    // would be pictured under the keyboard, as no person ever sees it.
    void SetUp() override {
        BankScreenTest::SetUp();
        savedKeyboardDistance = kits::KeyboardManager::shared().keyboardDistance();
        qev::KeyboardManagerSwitch::setEnable(true);
    }
    void TearDown() override {
        kits::KeyboardManager::shared().reset();
        kits::KeyboardManager::shared().setKeyboardDistance(savedKeyboardDistance);
        BankScreenTest::TearDown();
    }
    void shoot(const std::string& name) {
        const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "bank14";
        std::filesystem::create_directories(folder);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            setStyle(style);
            settle(1);
            const auto path = folder / (name + "_" + qev::Localize::currentLanguage() +
                                        (style == ui::UserInterfaceStyle::dark ? "_dark.png" : "_light.png"));
            ui::Renderer::writePNG(*window, path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
            rendertest::judge(driver, "bank14", name, qev::Localize::currentLanguage(), style);
        }
        setStyle(ui::UserInterfaceStyle::light);
    }

    double savedKeyboardDistance = 0;
};

TEST_F(BankRenderTest, TheGridWholeAndSearched) {
    for (const char* language : {"ko", "en"}) {
        qev::Localize::setCurrentLanguage(language);
        auto screen = qev::SelectBankViewController::instantiate(std::make_shared<qev::SelectBankViewModel>(),
                                                                 bank14test::bankServices());
        showInNavigation(screen);
        settle(2);
        shoot("grid");
    }
    driver.type("ㅅㅎ");
    settle(2);
    driver.tap("qev.bank.088");
    settle(1);
    shoot("grid_search");
}

// In the dark style the grid's title, the bank names under the logos and the
// search field's placeholder and text are light on the dark background (they
// were the light style's dark violet, 1.17:1), and the strip under the
// navigation bar and the status bar is the theme's dark background, not the
// window showing through.
TEST_F(BankRenderTest, TheGridReadsInTheDarkStyle) {
    qev::Localize::setCurrentLanguage("en");
    auto screen = qev::SelectBankViewController::instantiate(std::make_shared<qev::SelectBankViewModel>(),
                                                             bank14test::bankServices());
    showInNavigation(screen);
    setStyle(ui::UserInterfaceStyle::dark);
    settle(2);
    const auto contrastFindings = [this] {
        std::vector<std::string> lines;
        for (const auto& finding : ui::testing::audit(driver)) {
            // The customer-service pill included: it stays pale green, and
            // its caption takes the family's darker green.
            if (finding.rule == ui::testing::AuditRule::contrast) {
                lines.push_back(finding.line());
            }
        }
        return lines;
    };
    EXPECT_EQ(contrastFindings(), std::vector<std::string>{});
    driver.tap("qev.bank.search");
    driver.type("ㅅㅎ");
    settle(2);
    EXPECT_EQ(contrastFindings(), std::vector<std::string>{});

    const gfx::Image picture = ui::Renderer::renderWindow(*window, 1);
    const gfx::Image::Pixel dark{0x21, 0x21, 0x23, 0xFF};
    EXPECT_EQ(picture.pixelAt(195, 20), dark);   // status bar
    EXPECT_EQ(picture.pixelAt(195, 70), dark);   // navigation bar
    setStyle(ui::UserInterfaceStyle::light);
}

TEST_F(BankRenderTest, TheAccountNumberWithItsTip) {
    for (const char* language : {"ko", "en"}) {
        qev::Localize::setCurrentLanguage(language);
        auto screen = qev::InputAccountNumberViewController::instantiate(
            std::make_shared<qev::InputAccountNumberViewModel>(qev::K::Bank::신한), bank14test::bankServices());
        showInNavigation(screen);
        settle(2);
        shoot("account");
    }
    driver.type("110123456789");
    driver.tap("qev.bank.info");
    settle(1);
    shoot("account_tip");
}

TEST_F(BankRenderTest, TheDepositCodeInEachLanguage) {
    for (const char* language : {"ko", "en", "zh-Hans"}) {
        qev::Localize::setCurrentLanguage(language);
        auto screen = qev::InputBankAuthNumberViewController::instantiate(
            std::make_shared<qev::InputBankAuthNumberViewModel>(qev::K::Bank::신한, "110123456789"),
            bank14test::bankServices());
        showInNavigation(screen);
        settle(2);
        shoot("deposit");
    }
    driver.type("123");
    driver.tapAt({195, 150});
    settle(1);
    shoot("deposit_code");
    EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace bank14_render_test
