// The host's PNG writer: what it writes reads back as the picture it was
// given, across strips, with transparency and orientation; bad targets are
// errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScreenShot.h"
#include "gfx/Error.h"
#include "gfx/Image.h"

namespace host_screenshot_tests {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every pixel varies, with opaque, clear and part-transparent ones mixed.
gfx::Image pattern(int width, int height, gfx::Image::Orientation orientation = gfx::Image::Orientation::up) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            const int kind = (x + y) % 4;
            p[3] = kind == 0 ? 255 : kind == 1 ? 0 : kind == 2 ? 128 : static_cast<std::uint8_t>(1 + (x * y) % 254);
        }
    }
    return gfx::Image::fromRGBA(width, height, rgba, 1.0, orientation);
}

class HostScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "host";
};

TEST_F(HostScreenShotTest, ReadsBackAsThePictureItWasGiven) {
    struct Case {
        const char* name;
        gfx::Image image;
    };
    const Case cases[] = {
        {"one-pixel", pattern(1, 1)},
        // Taller than one strip, not a whole number of strips.
        {"strips", pattern(37, 200)},
        {"wide", pattern(301, 5)},
        // Stored turned: the file holds the upright picture.
        {"turned", pattern(20, 90, gfx::Image::Orientation::right)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".png");
        host::ScreenShot::writePNG(c.image, path);
        // gfx's own encoder is the reference: both files must decode to the
        // same pixels.
        const gfx::Image mine = gfx::Image::decodePNG(readFile(path));
        const gfx::Image reference = gfx::Image::decodePNG(c.image.pngData());
        ASSERT_EQ(mine.pixelWidth(), reference.pixelWidth());
        ASSERT_EQ(mine.pixelHeight(), reference.pixelHeight());
        int different = 0;
        for (int y = 0; y < mine.pixelHeight(); ++y) {
            for (int x = 0; x < mine.pixelWidth(); ++x) {
                const auto a = mine.pixelAt(x, y);
                const auto b = reference.pixelAt(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++different;
            }
        }
        EXPECT_EQ(different, 0);
    }
}

TEST_F(HostScreenShotTest, BadTargetsAreErrors) {
    EXPECT_THROW(host::ScreenShot::writePNG(pattern(4, 4), dir / "no-such-folder" / "x.png"), gfx::Error);
    EXPECT_THROW(host::ScreenShot::writePNG(gfx::Image(), dir / "empty.png"), gfx::Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    EXPECT_THROW(host::ScreenShot::write({}, dir / "no-window.png", 3), gfx::Error);
}

}  // namespace host_screenshot_tests
