/*
 * Renders a window holding a label, a button, a text field and an image view, then inspects the
 * pixels. Text is checked by counting pixels that are not white, so the test does not depend on
 * exact glyph shapes; the image is checked by colour and position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ControlsTestSupport.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TextField.h"

namespace controlsrendertests {

using controlstest::ControlsTest;

// Pixels in `r` (points at scale 1) that differ from white.
int inked(const gfx::Image& image, const gfx::Rect& r) {
    // The right and bottom edges are excluded. Channels of 250 and above pass as white.
    int n = 0;
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
        for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
            auto p = image.pixelAt(x, y);
            if (p.r < 250 || p.g < 250 || p.b < 250) ++n;
        }
    }
    return n;
}

class ControlsRenderTest : public ControlsTest {};

// The renderer draws each control's own content inside its frame.
TEST_F(ControlsRenderTest, ControlsDrawThroughTheRenderer) {
    // The ink count measures against white, so the background has to be white.
    window->setBackgroundColor(gfx::Color::white());
    auto label = ui::Label::make({20, 60, 200, 30});
    label->setText("받는 분");
    auto button = ui::Button::make();
    button->setFrame({20, 110, 200, 44});
    button->setTitle("보내기", ui::ControlState::normal);
    button->setTitleColor(gfx::Color::black(), ui::ControlState::normal);
    auto field = ui::TextField::make({20, 170, 200, 40});
    field->setPlaceholder("이름을 입력해 주세요");
    std::vector<std::uint8_t> red(static_cast<std::size_t>(10 * 10 * 4), 255);
    // Clears green and blue in each RGBA group, leaving opaque red.
    for (std::size_t i = 1; i < red.size(); i += 4) red[i] = red[i + 1] = 0;
    auto image = ui::ImageView::make(gfx::Image::fromRGBA(10, 10, red));
    image->setFrame({20, 230, 40, 40});
    image->setContentMode(ui::ContentMode::center);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{label, button, field, image}) window->addSubview(v);

    gfx::Image shot = ui::Renderer::renderWindow(*window, 1);
    EXPECT_GT(inked(shot, label->frame()), 20);
    EXPECT_GT(inked(shot, button->frame()), 20);
    EXPECT_GT(inked(shot, field->frame()), 20);
    // Centred unscaled, the 10 x 10 image covers x 35 to 45 and y 245 to 255. The strip checked
    // next ends at 34.
    EXPECT_EQ(shot.pixelAt(40, 250), (gfx::Image::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(inked(shot, {20, 230, 14, 40}), 0);  // the centred image leaves the sides
    // The controls end at x = 220, so nothing may be drawn from 240 on.
    EXPECT_EQ(inked(shot, {240, 0, 150, 844}), 0);
}

}  // namespace controlsrendertests
