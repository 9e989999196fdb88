// Images looked up by plain name: the host's bundle first, then the
// module's catalogue, and no image (never a failure) when neither has it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Define/NamedImageLookup.h"
#include "Define/UIImage.h"
#include "foundation/Bundle.h"
#include "screen6_support.h"

namespace cdd15_named_image_tests {

namespace fs = std::filesystem;

class NamedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = fs::path(QEV_TEST_OUTPUT_DIR) / "cdd15" / "host" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(host);
        fs::create_directories(host / "Assets");
        foundation::Bundle::setMainBundlePath(host);
    }
    void TearDown() override { foundation::Bundle::setMainBundlePath({}); }

    void write(const fs::path& file, const std::string& contents) const {
        std::ofstream(host / file, std::ios::binary) << contents;
    }
    void writePng(const fs::path& file, int side) const {
        const std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4, 255);
        gfx::Image::fromRGBA(side, side, rgba).writePNG((host / file).string());
    }
    static std::string square(int side, const char* colour) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" +
               std::to_string(side) + "\"><rect width=\"100%\" height=\"100%\" fill=\"" + colour + "\"/></svg>";
    }

    fs::path host;
};

TEST_F(NamedImageTest, TheHostsPictureComesBeforeTheCatalogues) {
    writePng("questionmark_g.png", 40);
    auto image = qev::UIImage::named("questionmark_g");
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->size().width, 40);
    // Also in the host's Assets folder.
    writePng("Assets/addr_search_btn.png", 20);
    auto inAssets = qev::UIImage::named("addr_search_btn");
    ASSERT_TRUE(inAssets);
    EXPECT_DOUBLE_EQ(inAssets->size().width, 20);
}

// A picture from outside the module is PNG or JPEG: the host's SVG is not
// drawn, and the catalogue's picture of that name shows instead.
TEST_F(NamedImageTest, TheHostsSvgIsNotRead) {
    write("questionmark_g.svg", square(40, "#FF0000"));
    EXPECT_TRUE(screen6test::samePicture(qev::UIImage::named("questionmark_g"), qev::UIImage::image("questionmark_g")));
    write("host_only.svg", square(40, "#FF0000"));
    EXPECT_FALSE(qev::UIImage::named("host_only"));
}

TEST_F(NamedImageTest, TheCatalogueServesWhatTheHostLacks) {
    for (const char* name : {"questionmark_g", "anounce_img", "addr_search_btn"}) {
        SCOPED_TRACE(name);
        auto image = qev::UIImage::named(name);
        ASSERT_TRUE(image);
        EXPECT_TRUE(screen6test::samePicture(image, qev::UIImage::image(name)));
    }
}

TEST_F(NamedImageTest, NeitherHavingItOrABrokenFileGivesNoImage) {
    EXPECT_FALSE(qev::UIImage::named("no_such_picture"));
    EXPECT_FALSE(qev::UIImage::named(""));
    EXPECT_FALSE(qev::UIImage::named("../Info"));
    EXPECT_FALSE(qev::UIImage::named("Assets/../questionmark_g/.."));
    // A host file that cannot be decoded gives no image, and does not hide
    // the catalogue's.
    write("broken_only.png", "not a picture");
    EXPECT_FALSE(qev::UIImage::named("broken_only"));
    write("anounce_img.png", "not a picture");
    EXPECT_TRUE(screen6test::samePicture(qev::UIImage::named("anounce_img"), qev::UIImage::image("anounce_img")));
}

}  // namespace cdd15_named_image_tests
