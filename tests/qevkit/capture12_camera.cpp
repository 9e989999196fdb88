// The document camera: its guide, the two cuts and the encodings against
// worked numbers, the preview's session and the capture orientation (its
// life and failures: capture12_camera_life.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Resources/R.h"
#include "camera/CaptureConnection.h"
#include "camera/DeviceInput.h"
#include "capture12_support.h"
#include "ui/Device.h"

namespace capture12_camera_tests {

using capture12test::base64Lines;
using capture12test::CaptureTest;
using qev::CameraViewController;

// Fills all four channels, alpha included, with the same byte; the size is worked out in size_t,
// not int.
gfx::Image blank(int width, int height) {
    return gfx::Image::fromRGBA(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200));
}

TEST_F(CaptureTest, GuideIsTheScreenLessAHundredWideAndShapedByItsType) {
    struct Case {
        int type;
        double height;
    };
    // Width is 390 - 100 = 290. Type 0 gets the taller card shape; types 1 and 7 share the 125:88
    // shape, about 411.93 high, so the passport shape is not tied to the value 1 alone.
    for (const auto& c : std::vector<Case>{{0, 459.882}, {1, 290 * 125.0 / 88.0}, {7, 290 * 125.0 / 88.0}}) {
        auto camera = showCamera(c.type, nullptr);
        const auto guide = camera->guideView()->frame();
        EXPECT_DOUBLE_EQ(guide.size.width, 290) << c.type;
        EXPECT_NEAR(guide.size.height, c.height, 1e-9) << c.type;
        // The guide's middle sits at half the screen height, 844 / 2 = 422, whatever its shape.
        EXPECT_NEAR(guide.origin.y + guide.size.height / 2, 422, 1e-9) << "centred";
        EXPECT_EQ(camera->guideView()->layer()->borderWidth(), 2);
        EXPECT_EQ(camera->cameraView()->bounds(), (gfx::Rect{0, 0, 390, 844}));
        // The shutter is centred, (390 - 68) / 2 = 161, with 24 below it; the close button keeps
        // 20 to the right edge and 10 to the bottom.
        EXPECT_EQ(camera->captureButton()->frame(), (gfx::Rect{161, 844 - 24 - 68, 68, 68}));
        EXPECT_EQ(camera->closeButton()->frame(), (gfx::Rect{390 - 20 - 28, 844 - 10 - 28, 28, 28}));
        EXPECT_TRUE(camera->captureButton()->image(ui::ControlState::normal)) << "the shutter image b";
        // The camera is closed and its pending work finished before the next type is shown on the
        // same host.
        camera->closeCamera();
        settleCamera();
    }
}

// The worked example: a 4032 x 3024 photo lying on its side is cut to the
// square the preview showed, then to the guide's region, which runs past
// the bitmap's right edge and is clipped there.
TEST_F(CaptureTest, CropsFollowTheWorkedExample) {
    auto camera = showCamera(0, nullptr);
    const auto photo = blank(4032, 3024);
    // The two cuts must run in this order, since the guide's region is measured within the square
    // that the first cut leaves.
    const auto visible = camera->cropImageToVisibleRect(photo);
    EXPECT_EQ(visible.pixelWidth(), 3024);
    EXPECT_EQ(visible.pixelHeight(), 3024);
    const auto guide = camera->cropImage(visible);
    // (860.17, 784.66, 2306.82, 1454.67) rounded out, clipped at 3024.
    EXPECT_EQ(guide.pixelWidth(), 3024 - 860);
    EXPECT_EQ(guide.pixelHeight(), 2240 - 784);
    EXPECT_EQ(guide.orientation(), photo.orientation());

    // Nothing to cut gives the photo back (visible) and an empty image
    // (guide).
    EXPECT_TRUE(camera->cropImage(gfx::Image{}).isEmpty());
    EXPECT_TRUE(camera->cropImageToVisibleRect(gfx::Image{}).isEmpty());
}

TEST_F(CaptureTest, ScaledCopyHasTheRequestedLongerSide) {
    struct Case {
        int width, height;
        float resize;
        double pointsWide, pointsHigh;
    };
    // The longer side becomes the requested size and the other keeps the ratio: 500 x 800 at 300
    // gives 500 * 300 / 800 = 187.5 wide. A size of 0 means no scaling.
    for (const auto& c : std::vector<Case>{{1400, 900, 300, 300, 300 * 900.0 / 1400},
                                           {900, 900, 300, 300, 300},
                                           {500, 800, 300, 187.5, 300},
                                           {140, 90, 0, 140, 90}}) {
        const auto data = CameraViewController::imageResolution(blank(c.width, c.height), c.resize);
        const auto decoded = gfx::Image::decode(data);
        // Sizes are in points, so a resized copy has imageScale pixels to the point, while the
        // unscaled one keeps its pixel count. The one-pixel tolerance below absorbs rounding.
        const double scale = c.resize == 0 ? 1 : qev::R::imageScale;
        EXPECT_NEAR(decoded.pixelWidth(), c.pointsWide * scale, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(decoded.pixelHeight(), c.pointsHigh * scale, 1) << c.width << "x" << c.height;
    }
    EXPECT_TRUE(CameraViewController::imageResolution(gfx::Image{}, 300).empty());
    EXPECT_EQ(CameraViewController::convertBase64(gfx::Image{}), "");
}

TEST_F(CaptureTest, Base64ComesIn64CharacterLinesJoinedByCarriageReturnAndLineFeed) {
    const auto text = CameraViewController::convertBase64(blank(120, 80));
    const auto split = base64Lines(text);
    // More than two lines guarantees at least two full ones for the length check; the last may be
    // shorter.
    ASSERT_GT(split.size(), 2u);
    for (std::size_t i = 0; i + 1 < split.size(); ++i) EXPECT_EQ(split[i].size(), 64u) << i;
    EXPECT_LE(split.back().size(), 64u);
    // The first line feed in the text has to be the second character of the first carriage return
    // and line feed pair.
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1) << "no bare line feed";
    const auto decoded = capture12test::decodeBase64JPEG(text);
    EXPECT_EQ(decoded.pixelWidth(), 120);
    EXPECT_EQ(decoded.pixelHeight(), 80);
}

// The preview view: its own layer is the preview layer; every read of the
// session fills the view and turns a connection back to portrait.
TEST_F(CaptureTest, PreviewViewHandsItsSessionToItsOwnLayer) {
    auto view = qev::CameraView::make();
    auto layer = std::dynamic_pointer_cast<camera::VideoPreviewLayer>(view->layer());
    ASSERT_TRUE(layer);
    EXPECT_FALSE(view->session());
    EXPECT_EQ(layer->videoGravity(), camera::VideoGravity::resizeAspectFill);

    auto session = camera::CaptureSession::make();
    session->beginConfiguration();
    // The input is added inside a configuration block and committed before the view gets the
    // session, so the layer has a connection to turn below.
    session->addInput(camera::DeviceInput::make(device()));
    session->commitConfiguration();
    view->setSession(session);
    EXPECT_EQ(view->session(), session);
    // Turned away from portrait by hand; it is the read of session() on the next line that turns
    // it back, so that read is a step and not just a check.
    layer->connection()->setVideoOrientation(camera::VideoOrientation::landscapeLeft);
    EXPECT_EQ(view->session(), session);
    EXPECT_EQ(layer->connection()->videoOrientation(), camera::VideoOrientation::portrait);

    // Clearing the session also takes the layer's connection away.
    view->setSession(nullptr);
    EXPECT_FALSE(view->session());
    EXPECT_FALSE(layer->connection());
}

TEST(Capture12OrientationTest, EveryUprightOrientationCapturesInLandscapeRight) {
    using D = ui::DeviceOrientation;
    using V = camera::VideoOrientation;
    for (auto upright : {D::portrait, D::portraitUpsideDown, D::landscapeLeft, D::landscapeRight}) {
        EXPECT_EQ(CameraViewController::videoOrientationFor(upright, V::portrait), V::landscapeRight);
    }
    // A flat or unknown position says nothing about how the device is held, so the second
    // argument, the current orientation, comes back unchanged: faceUp with landscapeRight stays
    // landscapeRight.
    for (auto flat : {D::unknown, D::faceUp, D::faceDown}) {
        EXPECT_EQ(CameraViewController::videoOrientationFor(flat, V::portrait), V::portrait);
        EXPECT_EQ(CameraViewController::videoOrientationFor(flat, V::landscapeRight), V::landscapeRight);
    }
}

TEST_F(CaptureTest, ADeviceLyingFlatKeepsPortraitUntilItIsHeldUpright) {
    // Set before the camera is shown, so that its starting orientation is decided with the device
    // flat; the later changes reach the open camera.
    ui::Device::current().setOrientation(ui::DeviceOrientation::faceUp);
    auto camera = showCamera(0, nullptr);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::portrait);
    ui::Device::current().setOrientation(ui::DeviceOrientation::faceDown);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::portrait);
    ui::Device::current().setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::landscapeRight);
    camera->closeCamera();
    settleCamera();
}

}  // namespace capture12_camera_tests
