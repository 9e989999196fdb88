#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/Views/Toast/Toast.h"
#include "Component/Views/Toast/ToastQueue.h"
#include "Component/Views/Toast/ToastWindow.h"
#include "alert7_support.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"

// Pictures of a toast over a screen, in portrait and in landscape, light
// and dark, each judged by the audit.
namespace toast7_render_test {

using alert7test::PopupTest;

class ToastRenderTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        qev::ToastQueue::default_().cancelAll();
        qev::ToastWindow::shared().layoutIfNeeded();
        auto label = ui::Label::make();
        label->setText("토스트 아래의 화면");
        label->setFont(qev::UIFont::B1_26());
        label->setTextColor(gfx::Color::label());
        screen->view()->addSubview(label);
        // Inside the safe area, as a screen lays out its content: in
        // landscape the notch's side is kept clear.
        const auto safeArea = screen->view()->safeAreaLayoutGuide();
        label->makeConstraints([&](ui::ConstraintMaker& make) {
            make.left.equalTo(safeArea->left()).offset(24);
            make.top.equalTo(safeArea->top()).offset(73);
            make.width.equalTo(342);
            make.height.equalTo(40);
        });
        screen->view()->setBackgroundColor(
            gfx::Color::dynamic(qev::UIColor::backgroundColor::light(), qev::UIColor::backgroundColor::dark()));
    }
    void TearDown() override {
        qev::ToastQueue::default_().cancelAll();
        advance(10);
        PopupTest::TearDown();
    }
    // Shows a long-lived toast and pictures it once it is fully in.
    std::shared_ptr<qev::Toast> showAndShoot(const std::string& name) {
        auto toast = qev::Toast::makeText("송금 요청을 보냈어요. 결과는 알림으로 알려 드릴게요.", 0, 30);
        toast->show();
        advance(1);
        shoot("toast7", name);
        return toast;
    }
};

TEST_F(ToastRenderTest, Portrait) {
    auto toast = showAndShoot("toast_portrait");
    EXPECT_DOUBLE_EQ(toast->view()->frame().maxY(), 844 - 30);
}

TEST_F(ToastRenderTest, Landscape) {
    driver.rotate(ui::DeviceOrientation::landscapeLeft);
    advance(0.5);
    auto toast = showAndShoot("toast_landscape");
    EXPECT_DOUBLE_EQ(toast->view()->frame().maxY(), 390 - 20);
}

}  // namespace toast7_render_test
