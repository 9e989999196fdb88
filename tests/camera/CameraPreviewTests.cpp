// The preview layer draws what the session's camera sees, placed by its
// gravity and turned by its connection.

#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "camera/CaptureSession.h"
#include "camera/DeviceInput.h"
#include "camera/VideoPreviewLayer.h"
#include "gfx/Canvas.h"
#include "ui/Renderer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace camera_preview_tests {

using camera::VideoGravity;
using cameratest::Corners;
using cameratest::Pixel;

// Alpha is zero too, which sets an undrawn pixel apart from the opaque black of the scene's frame.
constexpr Pixel previewNothing{0, 0, 0, 0};

class CameraPreviewTest : public cameratest::CameraTest {
protected:
    // The base set-up comes first because it resets the same shared device that is given its
    // picture here. The session is left stopped, so each test decides when it starts.
    void SetUp() override {
        CameraTest::SetUp();
        // A landscape scene in a portrait preview, as the camera screen has.
        device()->setImage(cameratest::quarters(40, 24));
        session = camera::CaptureSession::make();
        session->addInput(camera::DeviceInput::make(device()));
        layer = camera::VideoPreviewLayer::make(session);
        layer->setFrame({0, 0, 60, 100});
    }

    // The canvas has the size of the layer at scale 1, so probe coordinates are layer points. It
    // is new on each call, so a draw that paints nothing leaves it transparent.
    gfx::Image draw() const {
        gfx::Canvas canvas({60, 100}, 1.0);
        layer->drawContents(canvas);
        return canvas.makeImage();
    }

    std::shared_ptr<camera::CaptureSession> session;
    std::shared_ptr<camera::VideoPreviewLayer> layer;
};

TEST_F(CameraPreviewTest, TheGravityPlacesTheLivePicture) {
    session->startRunning();
    const auto& [tl, tr, bl, br] = cameratest::sceneCorners;
    struct Probe {
        int x, y;
        Pixel want;
    };
    struct Case {
        VideoGravity gravity;
        std::vector<Probe> probes;
    };
    // Fit: 60 x 36 in the middle (y 32...68), nothing above and below.
    // Fill: 166.7 x 100, its middle 60 points shown. Resize: stretched.
    const Case cases[] = {
        {VideoGravity::resizeAspect,
         {{30, 10, previewNothing}, {15, 40, tl}, {45, 40, tr}, {15, 60, bl}, {45, 60, br}, {30, 90, previewNothing}}},
        {VideoGravity::resizeAspectFill, {{2, 2, tl}, {57, 2, tr}, {2, 97, bl}, {57, 97, br}}},
        {VideoGravity::resize, {{2, 2, tl}, {57, 2, tr}, {2, 97, bl}, {57, 97, br}, {25, 45, tl}, {35, 55, br}}},
    };
    for (const auto& c : cases) {
        // One layer and one running session serve all cases, so each new gravity must take effect
        // at the next draw.
        layer->setVideoGravity(c.gravity);
        const gfx::Image shown = draw();
        for (const auto& p : c.probes) {
            const Pixel got = shown.pixelAt(p.x, p.y);
            EXPECT_TRUE(cameratest::near(got, p.want, 2))
                << "gravity " << static_cast<int>(c.gravity) << " at " << p.x << "," << p.y << ": "
                << cameratest::describe(got) << " instead of " << cameratest::describe(p.want);
        }
    }
}

TEST_F(CameraPreviewTest, TheConnectionTurnsThePicture) {
    session->startRunning();
    // Stretching fills the whole frame whichever way the scene is turned, so each layer corner
    // shows a scene corner.
    layer->setVideoGravity(VideoGravity::resize);
    auto connection = layer->connection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->videoOrientation(), camera::VideoOrientation::portrait);
    // The layer must return the same object each time: the orientation set on it below has to
    // reach the drawing.
    EXPECT_EQ(layer->connection(), connection) << "kept with its orientation";
    connection->setVideoOrientation(camera::VideoOrientation::landscapeRight);
    const gfx::Image shown = draw();
    const auto& [tl, tr, bl, br] = cameratest::sceneCorners;
    // A quarter turn anticlockwise in reading order: the scene's top right moves to the top left,
    // so green, white, red, blue is expected.
    const Corners want{tr, br, tl, bl};
    cameratest::expectCorners({shown.pixelAt(2, 2), shown.pixelAt(57, 2), shown.pixelAt(2, 97), shown.pixelAt(57, 97)},
                              want, "lying on its side");
}

TEST_F(CameraPreviewTest, NothingIsShownWithoutARunningCameraWithAPicture) {
    layer->setVideoGravity(VideoGravity::resize);
    // With the resize gravity a drawn picture would cover the whole frame, so a transparent pixel
    // in the centre means that nothing was painted.
    const auto blank = [&](const char* what) {
        const gfx::Image shown = draw();
        EXPECT_EQ(shown.pixelAt(30, 50), previewNothing) << what;
    };
    blank("session not running");
    session->startRunning();
    device()->setImage(gfx::Image());
    blank("camera without a picture");
    // The picture is put back so that its absence cannot be what blanks the cases that follow.
    device()->setImage(cameratest::quarters(40, 24));
    layer->setSession(camera::CaptureSession::make());
    // The connection belongs to a camera input, so a session without one has none to offer.
    EXPECT_EQ(layer->connection(), nullptr);
    blank("session without a camera");
    layer->setSession(nullptr);
    EXPECT_EQ(layer->connection(), nullptr);
    blank("no session");
}

TEST_F(CameraPreviewTest, AViewBackedByThePreviewShowsItAndClonesKeepTheSession) {
    session->startRunning();
    auto view = std::make_shared<ui::View>(layer, gfx::Rect{0, 0, 60, 100});
    EXPECT_EQ(view->layer(), layer);
    layer->setVideoGravity(VideoGravity::resizeAspectFill);

    // clone() is called through the layer, and the cast gives null if the copy is not a preview
    // layer itself.
    auto copy = std::dynamic_pointer_cast<camera::VideoPreviewLayer>(layer->clone());
    ASSERT_NE(copy, nullptr);
    // The copy points to the same session object, which is already running, so it can draw the
    // live picture without being started.
    EXPECT_EQ(copy->session(), session);
    EXPECT_EQ(copy->videoGravity(), VideoGravity::resizeAspectFill);
    gfx::Canvas canvas({60, 100}, 1.0);
    copy->drawContents(canvas);
    EXPECT_TRUE(cameratest::near(canvas.makeImage().pixelAt(2, 2), cameratest::red, 2));
}

TEST_F(CameraPreviewTest, ARenderedScreenShowsTheLivePicture) {
    // A full-screen preview view under a guide frame, as the photo screen has.
    auto window = ui::Window::make();
    layer->setVideoGravity(VideoGravity::resizeAspectFill);
    auto preview = std::make_shared<ui::View>(layer, window->bounds());
    window->addSubview(preview);
    auto guide = ui::View::make({50, 300, 290, 200});
    guide->layer()->setBorderWidth(2);
    guide->layer()->setBorderColor(gfx::Color::white());
    preview->addSubview(guide);

    // Alpha 0 also shows that the window paints no background here, so the colours found later
    // come from the camera.
    EXPECT_EQ(ui::Renderer::renderWindow(*window, 1).pixelAt(100, 200).a, 0) << "not running: nothing";
    session->startRunning();
    // Filling scales by 844/24, about 35.2, giving a width of about 1407 of which the middle 390
    // show. The seams are at x = 195 and y = 422. The four probes lie on either side of them and
    // outside the guide, which spans y 300 to 500.
    const gfx::Image screen = ui::Renderer::renderWindow(*window, 1);
    // The 40 x 24 scene fills 390 x 844: its middle columns show.
    EXPECT_TRUE(cameratest::near(screen.pixelAt(100, 200), cameratest::red, 4));
    EXPECT_TRUE(cameratest::near(screen.pixelAt(290, 200), cameratest::green, 4));
    EXPECT_TRUE(cameratest::near(screen.pixelAt(100, 644), cameratest::blue, 4));
    EXPECT_TRUE(cameratest::near(screen.pixelAt(290, 644), cameratest::white, 4));
    // The guide's left border covers x from 50 to 52. The scene is red at this spot, and its own
    // white is 250, so 255 can only be the border.
    EXPECT_EQ(screen.pixelAt(51, 400), (Pixel{255, 255, 255, 255})) << "the guide frame on top";
}

}  // namespace camera_preview_tests
