#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "gfx/Error.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"

using gfx::Font;

namespace {

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A copy of DejaVu Sans whose PostScript name is "QevTstSans": a face that
// exists only once this process registers the file.
std::string renamedFontFile() {
    std::ifstream in(kDejaVuSansPath, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replaceAll = [&data](const std::string& from, const std::string& to) {
        for (auto pos = data.find(from); pos != std::string::npos; pos = data.find(from, pos + to.size())) {
            data.replace(pos, from.size(), to);
        }
    };
    auto utf16be = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii) out += {'\0', c};
        return out;
    };
    replaceAll("DejaVuSans", "QevTstSans");
    replaceAll(utf16be("DejaVuSans"), utf16be("QevTstSans"));
    const std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "fonts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "QevTstSans.ttf").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    return path;
}

TEST(FontTest, RegisteredFileIsFoundByPostScriptName) {
    ASSERT_FALSE(Font::find("QevTstSans", 17)) << "the face must not exist before registration";
    ASSERT_TRUE(Font::registerFontFile(renamedFontFile()));
    const auto font = Font::find("QevTstSans", 17);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "QevTstSans");
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_EQ(font->pointSize(), 17);
    EXPECT_TRUE(Font::registerFontFile(renamedFontFile())) << "registering again is harmless";
}

TEST(FontTest, UnknownFaceOrUnreadableFileIsAnErrorTheCallerSees) {
    try {
        Font::named("Pretendard-NoSuchWeight", 17);
        ADD_FAILURE() << "found a face that does not exist";
    } catch (const gfx::Error& e) {
        EXPECT_NE(std::string(e.what()).find("'Pretendard-NoSuchWeight'"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Font::find("", 12));
    EXPECT_THROW(Font::named("DejaVuSans", 0), gfx::Error);
    EXPECT_THROW(Font::named("DejaVuSans", -3), gfx::Error);
    std::vector<std::string> logged;
    foundation::Logger::shared().setSink(
        [&](foundation::Logger::Level, std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(Font::registerFontFile("/nonexistent/font.otf"));
    foundation::Logger::shared().setSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("/nonexistent/font.otf"), std::string::npos);
}

TEST(FontTest, PlatformSystemFacesMapToInstalledKoreanFaces) {
    const Font bold = Font::named("AppleSDGothicNeo-Bold", 30);
    EXPECT_EQ(bold.fontName(), "AppleSDGothicNeo-Bold");
    EXPECT_EQ(bold.faceName(), "NotoSansCJKkr-Bold");
    EXPECT_EQ(bold.familyName(), "Noto Sans CJK KR");
    EXPECT_EQ(Font::systemFont(17).faceName(), "NotoSansCJKkr-Regular");
    EXPECT_EQ(Font::systemFont(17, Font::Weight::semibold).faceName(), "NotoSansCJKkr-Bold");
    EXPECT_EQ(Font::boldSystemFont(12).pointSize(), 12);
}

TEST(FontTest, MetricsFollowThePlatformSigns) {
    const Font font = Font::named("DejaVuSans", 20);
    EXPECT_GT(font.ascender(), 0);
    EXPECT_LT(font.descender(), 0);
    EXPECT_DOUBLE_EQ(font.lineHeight(), font.ascender() - font.descender());
    // Metrics scale with the size.
    EXPECT_NEAR(font.withSize(40).ascender(), 2 * font.ascender(), 1e-6);
}

TEST(FontTest, CharactersAFaceLacksComeFromAKoreanFallback) {
    // DejaVu Sans has neither Hangul nor Han; the Korean Bold face has both.
    const gfx::TextLayout mixed("Total 합계 中文", Font::named("DejaVuSans", 17));
    EXPECT_EQ(mixed.unknownGlyphCount(), 0);
    const auto families = mixed.fontFamiliesUsed();
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Sans CJK KR"), families.end());
    for (const auto& family : families) {
        EXPECT_TRUE(family == "DejaVu Sans" || family == "Noto Sans CJK KR") << family;
    }

    const gfx::TextLayout korean("송금 中國", Font::named("AppleSDGothicNeo-Bold", 17));
    EXPECT_EQ(korean.unknownGlyphCount(), 0);
}

}  // namespace
