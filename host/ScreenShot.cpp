/*
 * Renders windows and encodes the result as a PNG, throwing when there is no window or a lone
 * window gives an empty image.
 */
#include "ScreenShot.h"

#include "gfx/Canvas.h"
#include "gfx/Error.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"

namespace host {

void ScreenShot::writePNG(const gfx::Image& image, const std::filesystem::path& path) {
    if (image.isEmpty()) throw gfx::Error("cannot write an empty picture to " + path.string());
    image.writePNG(path.string());
}

void ScreenShot::write(const std::vector<std::shared_ptr<ui::Window>>& windows, const std::filesystem::path& path,
                       double scale) {
    if (windows.empty()) throw gfx::Error("there is no window to draw into " + path.string());
    if (windows.size() == 1) {
        writePNG(ui::Renderer::renderWindow(*windows.front(), scale), path);
        return;
    }
    // The canvas is sized in points and scaled, so 390 by 844 at scale 3 gives 1170 by 2532
    // pixels.
    gfx::Canvas screen(ui::Screen::main().bounds().size, scale);
    for (const auto& w : windows) {
        gfx::Image image = ui::Renderer::renderWindow(*w, scale);
        // Here an empty window is skipped, and the others are still written.
        if (!image.isEmpty()) screen.drawImage(image, w->frame());
    }
    screen.writePNG(path.string());
}

}  // namespace host
