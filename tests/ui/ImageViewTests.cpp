/*
 * Checks how an image view sizes itself, where a content mode puts the picture and which pixels
 * reach the canvas. Placement is tested as plain arithmetic through the static imageRect, and one
 * mode again through draw. Pictures come from one helper that builds opaque single-colour bitmaps
 * at scale 2, while the canvases have scale 1, so mixing up points and pixels shows as a wrong
 * size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ControlsTestSupport.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"

namespace imageviewtests {

using controlstest::ControlsTest;
using ui::ContentMode;

// A solid image of `w` × `h` points at scale 2.
gfx::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Both sides double and a pixel takes four bytes: 10 × 10 points become 20 × 20 pixels, 1600
    // bytes. The product is formed in int before the cast, which is ample for the small sizes used
    // here.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * 2 * h * 2 * 4));
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    return gfx::Image::fromRGBA(w * 2, h * 2, rgba, 2);
}

class ImageViewTest : public ControlsTest {};

TEST_F(ImageViewTest, ContentModesPlaceTheImage) {
    const gfx::Size image{40, 20};
    const gfx::Rect bounds{10, 10, 100, 100};
    struct Case {
        ContentMode mode;
        gfx::Rect expected;
    };
    // Fit takes the smaller ratio, min(100/40, 100/20) = 2.5, so 100 × 50 at y = 10 + (100 - 50) /
    // 2 = 35. Fill takes the larger, 5, so 200 × 100 at x = 10 + (100 - 200) / 2 = -40, outside
    // the bounds. The bounds start at (10, 10) so that a result without their origin fails.
    const std::vector<Case> cases = {
        {ContentMode::scaleToFill, {10, 10, 100, 100}},   {ContentMode::redraw, {10, 10, 100, 100}},
        {ContentMode::scaleAspectFit, {10, 35, 100, 50}}, {ContentMode::scaleAspectFill, {-40, 10, 200, 100}},
        {ContentMode::center, {40, 50, 40, 20}},          {ContentMode::top, {40, 10, 40, 20}},
        {ContentMode::bottom, {40, 90, 40, 20}},          {ContentMode::left, {10, 50, 40, 20}},
        {ContentMode::right, {70, 50, 40, 20}},           {ContentMode::topLeft, {10, 10, 40, 20}},
        {ContentMode::topRight, {70, 10, 40, 20}},        {ContentMode::bottomLeft, {10, 90, 40, 20}},
        {ContentMode::bottomRight, {70, 90, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(ui::ImageView::imageRect(c.mode, image, bounds), c.expected);
    }
    // Nothing to place: an empty rectangle at the centre.
    EXPECT_EQ(ui::ImageView::imageRect(ContentMode::scaleAspectFit, {0, 20}, bounds), (gfx::Rect{60, 60, 0, 0}));
}

TEST_F(ImageViewTest, IntrinsicSizeIsTheImageInPoints) {
    auto view = ui::ImageView::make(solid(24, 12, 0, 0, 0));
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{24, 12}));
    EXPECT_EQ(view->frame(), (gfx::Rect{0, 0, 24, 12}));
    view->setImage(std::nullopt);
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{ui::noIntrinsicMetric, ui::noIntrinsicMetric}));
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

TEST_F(ImageViewTest, DrawsInTheModesRectangle) {
    auto view = ui::ImageView::make(solid(10, 10, 255, 0, 0));
    // In the bottom right corner the picture covers 20 to 30 on both axes. The pixel at (15, 15)
    // would be painted if the picture were centred or stretched.
    view->setFrame({0, 0, 30, 30});
    view->setContentMode(ContentMode::bottomRight);
    gfx::Canvas canvas({30, 30}, 1);
    view->draw(canvas, view->bounds());
    gfx::Image out = canvas.makeImage();
    EXPECT_EQ(out.pixelAt(25, 25), (gfx::Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(out.pixelAt(15, 15).a, 0);
}

TEST_F(ImageViewTest, TemplateImagesTakeTheTint) {
    auto view =
        ui::ImageView::make(solid(10, 10, 255, 0, 0).withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    auto parent = ui::View::make({0, 0, 50, 50});
    parent->addSubview(view);
    // The tint is set on the parent alone, so blue can reach the view just by inheritance.
    parent->setTintColor(gfx::Color::blue());
    gfx::Canvas canvas({10, 10}, 1);
    view->draw(canvas, view->bounds());
    EXPECT_EQ(canvas.makeImage().pixelAt(5, 5), (gfx::Image::Pixel{0, 0, 255, 255}));
    // Drawn again, the same silhouette; a new tint, a style whose colour
    // differs or another picture, a new one.
    EXPECT_EQ(*view->displayedImage(), *view->displayedImage());
    // The first colour serves the light style and the second the dark one, so the override below
    // changes the result without a new tint.
    parent->setTintColor(gfx::Color::dynamic(gfx::Color::green(), gfx::Color::red()));
    EXPECT_EQ(view->displayedImage()->pixelAt(0, 0), (gfx::Image::Pixel{0, 255, 0, 255}));
    parent->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(view->displayedImage()->pixelAt(0, 0), (gfx::Image::Pixel{255, 0, 0, 255}));
    view->setImage(solid(5, 5, 0, 0, 0).withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    // The new picture is black, so red here comes from the tint, and the size below shows that the
    // old silhouette was not reused.
    EXPECT_EQ(view->displayedImage()->pixelAt(0, 0), (gfx::Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(view->displayedImage()->size(), (gfx::Size{5, 5}));

    // An image that is not a template keeps its colours.
    view->setImage(solid(10, 10, 255, 0, 0));
    EXPECT_EQ(view->displayedImage()->pixelAt(0, 0), (gfx::Image::Pixel{255, 0, 0, 255}));
}

}  // namespace imageviewtests
