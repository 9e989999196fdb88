#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "gfx/Image.h"
#include "ui/Window.h"

namespace host {

// Writes what the screen shows to a PNG file: the host's `shot`.
//
// The pictures are the test driver's (ui::testing::Driver::snapshot): each
// window drawn by ui::Renderer at `scale`, back to front. One window (the
// usual case) is drawn straight into the image that is encoded; several are
// laid on one screen canvas, which is encoded where it stands. gfx encodes
// in one pass, row by row, at deflate's fastest level.
class ScreenShot {
public:
    // `windows` back to front; `scale` pixels per point. Throws gfx::Error
    // when there is nothing to draw or the file cannot be written.
    static void write(const std::vector<std::shared_ptr<ui::Window>>& windows, const std::filesystem::path& path,
                      double scale);

    // The encoder alone, for an image already drawn.
    static void writePNG(const gfx::Image& image, const std::filesystem::path& path);
};

}  // namespace host
