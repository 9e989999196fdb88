#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Define/UIImage.h"
#include "Manager/NotiManager.h"
#include "alert7_support.h"
#include "ui/Label.h"
#include "ui/TextField.h"

// Pictures of the popups, the overlay, the banners and the overlays of the
// notification manager, light and dark, for a person to look at. They
// check the structure that makes each picture what it claims to be, and the
// audit judges each picture.
namespace alert7_render_test {

using alert7test::PopupTest;
using qev::NotiManager;

class NotiRenderTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        qev::Localize::setCurrentLanguage("ko");
        // Something behind the popup for the blur to show.
        auto label = ui::Label::make();
        label->setText("송금 화면 · 블러 아래의 내용");
        label->setFont(qev::UIFont::B1_26());
        label->setNumberOfLines(0);
        label->setTextColor(gfx::Color::label());
        label->setFrame({24, 120, 342, 200});
        screen->view()->addSubview(label);
        screen->view()->setBackgroundColor(
            gfx::Color::dynamic(qev::UIColor::backgroundColor::light(), qev::UIColor::backgroundColor::dark()));
        advance(0.1);
    }
    static std::optional<gfx::Image> picture() { return qev::UIImage::image("alert"); }
};

TEST_F(NotiRenderTest, FiveArgumentCloseConfirmation) {
    NotiManager::shared().showAlert("", qev::String::localized("Do you want to end the remittance?"), "Cancel",
                                    qev::String::localized("Close"), nullptr);
    shoot("alert7", "alert_five");
    EXPECT_NE(driver.findByText("닫기"), nullptr);
    EXPECT_NE(driver.findByText("취소"), nullptr);
}

TEST_F(NotiRenderTest, SixArgumentWithoutAndWithImage) {
    NotiManager::shared().showAlert("인증번호를 재요청 해 주세요", std::string("인증번호 5회 오류"), std::nullopt,
                                    std::nullopt, std::string("인증번호 재요청"), nullptr);
    shoot("alert7", "alert_six");
    driver.tap("인증번호 재요청");
    advance(1);
    NotiManager::shared().showAlert("메시지가 두 줄 이상으로 길어지면 카드 안에서 줄을 바꿔 가운데 정렬로 보여 줍니다.",
                                    std::string("그림이 있는 알림"), picture(), std::string("Cancel"), std::nullopt,
                                    nullptr);
    shoot("alert7", "alert_six_image");
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->buttons().size(), 2u);
}

TEST_F(NotiRenderTest, AlertWithTheKeyboardUp) {
    NotiManager::shared().showAlert("", qev::String::localized("Do you want to end the remittance?"), "Cancel",
                                    qev::String::localized("Close"), nullptr);
    advance(1);
    driver.showKeyboard();
    shoot("alert7", "alert_keyboard");
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_DOUBLE_EQ(popup->popupContainerView()->shadowContainerCenterYConstraint()->constant(), -168);
}

// The overlay alone: the popup's own view kept out of the picture.
TEST_F(NotiRenderTest, OverlayBehindAPopup) {
    NotiManager::shared().showAlert("", std::string("overlay"), std::nullopt, std::nullopt, std::nullopt, nullptr);
    advance(1);
    auto popup = presentedPopup();
    ASSERT_NE(popup, nullptr);
    popup->view()->setHidden(true);
    shoot("alert7", "overlay");
}

// The text banner, the splash and the loading overlay, each from a manager
// of its own (the shared one keeps its overlays in the window it first met).
class FreshNotiManager : public NotiManager {
public:
    FreshNotiManager() = default;
};

TEST_F(NotiRenderTest, TextBanner) {
    // Kept up for the pictures: the default two seconds would run out.
    const auto saved = kits::MessageBanner::defaultConfig();
    auto config = saved;
    config.duration = kits::MessageBannerConfig::Duration::forever();
    kits::MessageBanner::setDefaultConfig(config);
    FreshNotiManager manager;
    manager.showMessage("클립보드에 복사했어요");
    shoot("alert7", "text_banner");
    EXPECT_NE(kits::MessageBanner::shared().current(), nullptr);
    kits::MessageBanner::setDefaultConfig(saved);
}

TEST_F(NotiRenderTest, SplashOverlay) {
    FreshNotiManager manager;
    manager.showSplashView();
    shoot("alert7", "splash");
    ASSERT_NE(manager.splashBackgroundView(), nullptr);
    EXPECT_FALSE(manager.splashBackgroundView()->subviews().empty());
}

TEST_F(NotiRenderTest, LoadingOverlay) {
    FreshNotiManager manager;
    manager.showLoadingView();
    shoot("alert7", "loading");
    EXPECT_NE(driver.findByText("데이터를 불러오고 있어요\n잠시만 기다려 주세요 "), nullptr);
}

}  // namespace alert7_render_test
