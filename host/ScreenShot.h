#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "gfx/Image.h"
#include "ui/Window.h"

namespace host {

// Writes what the screen shows to a PNG file, quickly: the host's `shot`.
//
// The pictures are the test driver's (ui::testing::Driver::snapshot): each
// window drawn by ui::Renderer at `scale`, back to front. The file is
// written here in one pass rather than through gfx::Image::pngData, which
// compresses the whole picture twice (once to learn the size) at the
// default level after converting all of it to a second RGBA buffer: for a
// 1170 x 2532 screen that was most of the host's start-up time and a third
// of its memory. Here the picture is read in strips of rows, each turned to
// straight-alpha RGBA and fed to a fast deflate; screens of flat colour
// and text compress nearly as well at the fast level.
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
