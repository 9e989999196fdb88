#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/Error.h"
#include "gfx/Image.h"

namespace {

using gfx::Image;

Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return Image::fromRGBA(width, height, rgba);
}

// A screen names the same files every time it opens: the second read of a
// file hands out the picture decoded the first time, until the file changes.
TEST(GfxImageFileTest, AFileReadAgainSharesTheDecodedPictureUntilItChanges) {
    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    const std::string path = std::string(QEV_TEST_OUTPUT_DIR) + "/image-file-read-again.png";
    solid(2, 2, 255, 0, 0).writePNG(path);

    const Image first = Image::fromFile(path);
    EXPECT_EQ(Image::fromFile(path), first);  // the same pixels, not a second decode
    const Image doubled = Image::fromFile(path, 2);
    EXPECT_EQ(doubled.scale(), 2);
    EXPECT_EQ(doubled.size(), (gfx::Size{1, 1}));
    EXPECT_EQ(first.scale(), 1);

    solid(3, 2, 0, 0, 255).writePNG(path);
    const Image rewritten = Image::fromFile(path);
    EXPECT_EQ(rewritten.pixelWidth(), 3);
    EXPECT_EQ(rewritten.pixelAt(0, 0), (Image::Pixel{0, 0, 255, 255}));

    std::filesystem::remove(path);
    EXPECT_THROW(Image::fromFile(path), gfx::Error);
}

}  // namespace
