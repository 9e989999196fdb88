#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/BlurView.h"

namespace kitstest_blur {

using kits::BlurView;

class KitsBlurTest : public kitstest::KitTest {
protected:
    // Red on the left of x = 195, blue on the right, under the blur view.
    void SetUp() override {
        KitTest::SetUp();
        red = ui::View::make({0, 0, 195, 844});
        red->setBackgroundColor(gfx::Color::red());
        auto blue = ui::View::make({195, 0, 195, 844});
        blue->setBackgroundColor(gfx::Color::blue());
        root->addSubview(red);
        root->addSubview(blue);
    }
    std::shared_ptr<BlurView> makeBlur(const std::shared_ptr<ui::View>& parent, gfx::Rect frame) {
        auto blur = BlurView::make(frame);
        blur->setRefreshMode(BlurView::RefreshMode::onRequest);
        blur->setStyle(BlurView::Style::light);
        parent->addSubview(blur);
        return blur;
    }
    static gfx::Image::Pixel at(const BlurView& blur, int x, int y) { return blur.layer()->contents().pixelAt(x, y); }
    std::shared_ptr<ui::View> red;
};

TEST_F(KitsBlurTest, RefreshBlursWhatLiesBehind) {
    auto blur = makeBlur(root, {145, 100, 100, 100});  // the colours meet at x = 50 inside it
    blur->setBlurRadius(10);
    blur->setStyle(BlurView::Style::dark);
    blur->setStyle(BlurView::Style::light);
    EXPECT_TRUE(blur->layer()->contents().isEmpty());
    blur->refresh();
    const gfx::Image& image = blur->layer()->contents();
    ASSERT_EQ(image.pixelWidth(), 100);
    ASSERT_EQ(image.pixelHeight(), 100);
    EXPECT_EQ(image.size(), gfx::Size(100, 100));

    // Far from the edge the colour stays (with the light style's white haze).
    auto left = at(*blur, 5, 50);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 100);
    auto right = at(*blur, 95, 50);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 100);
    // Across the edge the two run into each other.
    auto middle = at(*blur, 50, 50);
    EXPECT_GT(middle.r, 100);
    EXPECT_GT(middle.b, 100);
    auto nearEdge = at(*blur, 47, 50);
    EXPECT_GT(nearEdge.b, 60);
    EXPECT_EQ(middle.a, 255);
}

TEST_F(KitsBlurTest, ZeroRadiusGivesASharpCopyUnderTheTint) {
    auto blur = makeBlur(root, {145, 100, 100, 100});
    blur->setBlurRadius(0);
    blur->setStyle(BlurView::Style::dark);
    blur->refresh();
    auto left = at(*blur, 49, 10);
    auto right = at(*blur, 50, 10);
    EXPECT_GT(left.r, right.r);
    EXPECT_LT(left.b, right.b);
    // The dark style lays a dark haze over it.
    EXPECT_LT(left.r, 120);
    blur->setBlurRadius(-3);
    EXPECT_EQ(blur->blurRadius(), 0);
}

TEST_F(KitsBlurTest, WhatIsPaintedAfterItIsLeftOut) {
    auto blur = makeBlur(root, {145, 100, 100, 100});
    blur->setBlurRadius(0);
    blur->setStyle(BlurView::Style::extraLight);
    auto cover = ui::View::make({145, 100, 100, 100});
    cover->setBackgroundColor(gfx::Color::green());
    root->addSubview(cover);
    blur->refresh();
    auto p = at(*blur, 10, 10);
    EXPECT_LT(p.g, p.r);  // red under a white haze, no green
}

TEST_F(KitsBlurTest, DeepRenderingReachesBeyondTheSuperview) {
    auto container = ui::View::make({145, 100, 100, 100});  // transparent
    root->addSubview(container);
    auto blur = makeBlur(container, {0, 0, 100, 100});
    blur->setBlurRadius(0);
    blur->setStyle(BlurView::Style::dark);

    blur->refresh();
    EXPECT_LT(at(*blur, 10, 10).r, 40);  // only the dark haze: the container is empty

    blur->setDeepRendering(true);
    blur->refresh();
    EXPECT_GT(at(*blur, 10, 10).r, 50);  // the red behind the container comes through
}

TEST_F(KitsBlurTest, ContinuousModeRefreshesOnLayoutOnRequestModeDoesNot) {
    auto blur = makeBlur(root, {145, 100, 100, 100});
    const auto before = blur->refreshCount();
    blur->setFrame({145, 100, 120, 100});
    window->layoutIfNeeded();
    EXPECT_EQ(blur->refreshCount(), before);
    EXPECT_TRUE(blur->layer()->contents().isEmpty());

    blur->setRefreshMode(BlurView::RefreshMode::continuous);
    const auto switched = blur->refreshCount();
    EXPECT_EQ(switched, before + 1);
    blur->setFrame({145, 100, 80, 100});
    window->layoutIfNeeded();
    EXPECT_GT(blur->refreshCount(), switched);
    EXPECT_EQ(blur->layer()->contents().pixelWidth(), 80);
}

// Layout passes refresh a continuous blur again and again over the same
// background: the picture it shows is kept, and made anew once what lies
// behind changes.
TEST_F(KitsBlurTest, ARefreshOverAnUnchangedBackgroundKeepsThePicture) {
    auto blur = makeBlur(root, {145, 100, 100, 100});
    blur->refresh();
    const gfx::Image first = blur->layer()->contents();
    ASSERT_FALSE(first.isEmpty());
    blur->refresh();
    EXPECT_EQ(blur->layer()->contents(), first);
    EXPECT_EQ(blur->refreshCount(), 2u);

    red->setBackgroundColor(gfx::Color::green());
    blur->refresh();
    EXPECT_FALSE(blur->layer()->contents() == first);
    // Green under the light tint (white at 0.3) where red was.
    EXPECT_GT(at(*blur, 10, 50).g, 200);
    EXPECT_LT(at(*blur, 10, 50).r, 100);
}

// A new view over what an earlier one had behind it (a screen opened again)
// shows the picture already made, pixel for pixel the one it would make;
// anything that differs (what lies behind, the size, the tint) makes its own.
TEST_F(KitsBlurTest, AViewOverABackdropSeenLatelySharesItsPicture) {
    auto first = makeBlur(root, {145, 100, 100, 100});
    first->refresh();
    const gfx::Image made = first->layer()->contents();
    const std::vector<gfx::Image::Pixel> pixels = made.pixels();
    first->removeFromSuperview();

    auto lower = makeBlur(root, {145, 400, 100, 100});  // the same colours behind
    lower->refresh();
    EXPECT_EQ(lower->layer()->contents(), made);
    auto moved = makeBlur(root, {120, 100, 100, 100});
    moved->refresh();
    auto narrower = makeBlur(root, {145, 100, 90, 100});
    narrower->refresh();
    auto dark = makeBlur(root, {145, 100, 100, 100});
    dark->setStyle(BlurView::Style::dark);
    dark->refresh();
    for (const auto& other : {moved, narrower, dark}) {
        EXPECT_FALSE(other->layer()->contents() == made);
        EXPECT_FALSE(other->layer()->contents().hasSamePixels(made));
    }
    // (Views drawn before a blur are behind it too.)
    for (const auto& other : {lower, moved, narrower, dark}) other->removeFromSuperview();

    auto again = makeBlur(root, {145, 100, 100, 100});
    again->refresh();
    EXPECT_EQ(again->layer()->contents(), made);
    EXPECT_EQ(again->layer()->contents().pixels(), pixels);
    red->setBackgroundColor(gfx::Color::green());
    again->refresh();
    EXPECT_FALSE(again->layer()->contents().hasSamePixels(made));
}

TEST_F(KitsBlurTest, OutsideAHierarchyThereIsNothingToShow) {
    auto blur = BlurView::make({0, 0, 50, 50});
    blur->refresh();
    EXPECT_TRUE(blur->layer()->contents().isEmpty());
    EXPECT_EQ(blur->refreshCount(), 1u);
}

}  // namespace kitstest_blur

namespace kitstest_blur {

// Without a tint the pure colours behind come through untouched far from
// their edge: no haze of any style over them.
TEST_F(KitsBlurTest, StyleNoneLaysNoTintOverTheBlur) {
    EXPECT_EQ(BlurView::tint(BlurView::Style::none).rgba(gfx::Style::light).alpha, 0);
    auto blur = makeBlur(root, {145, 100, 100, 100});
    blur->setStyle(BlurView::Style::none);
    blur->setBlurRadius(8);
    blur->refresh();
    auto left = at(*blur, 5, 50);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.g, 0);
    EXPECT_EQ(left.b, 0);
    auto right = at(*blur, 95, 50);
    EXPECT_EQ(right.b, 255);
    EXPECT_EQ(right.r, 0);
}

}  // namespace kitstest_blur

namespace kitstest_blur {

// A change of style reaches the blur before the colours a screen takes from
// a stream of the style (here a device observer registered after the
// window, as the module's theme service is): the picture is taken again
// once those have arrived, so no band of the other style stays behind it,
// in either mode. A blur that shows no picture takes none.
TEST_F(KitsBlurTest, AChangeOfStyleTakesThePictureAgainOnceWhatLiesBehindFollowed) {
    auto backdrop = ui::View::make({0, 0, 390, 300});
    backdrop->setBackgroundColor(gfx::Color::white());
    root->addSubview(backdrop);
    const auto observer = ui::Device::current().addObserver([&](const ui::DeviceProfile&, const ui::DeviceProfile& now) {
        const bool dark = now.style == ui::UserInterfaceStyle::dark;
        backdrop->setBackgroundColor(dark ? *gfx::Color::fromHex("#212123") : gfx::Color::white());
    });
    struct Case {
        const char* name;
        BlurView::RefreshMode mode;
        bool refreshed;  // asked for a picture before the change
        bool pictured;
    };
    const Case cases[] = {
        {"continuous", BlurView::RefreshMode::continuous, false, true},
        {"on request, with a picture", BlurView::RefreshMode::onRequest, true, true},
        {"on request, without one", BlurView::RefreshMode::onRequest, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blur = BlurView::make({0, 50, 390, 60});
        blur->setRefreshMode(c.mode);
        blur->setStyle(BlurView::Style::dark);
        backdrop->addSubview(blur);
        if (c.refreshed) blur->refresh();
        main.drain();
        const gfx::Image light = blur->layer()->contents();
        ASSERT_EQ(light.isEmpty(), !c.pictured);

        ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        main.drain();
        if (c.pictured) {
            // The dark backdrop under the dark tint, not the white one.
            EXPECT_LT(blur->layer()->contents().pixelAt(195, 30).r, 60);
        }
        ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::light);
        main.drain();
        EXPECT_EQ(blur->layer()->contents().isEmpty(), !c.pictured);
        if (c.pictured) {
            EXPECT_TRUE(blur->layer()->contents().hasSamePixels(light));
        }
        blur->removeFromSuperview();
    }
    ui::Device::current().removeObserver(observer);
}

}  // namespace kitstest_blur
