/*
 * Checks how the module finds its resource bundle and what it serves from it: images by exact
 * name, scaled images, registered fonts and font styles. The bundle path, the logger's sink and
 * the shared font registration belong to the whole process, so a test that changes the path or the
 * sink puts it back before it ends, through CoreFixtureBundle or by hand. Errors that stop the
 * module arrive as FatalError, which coreFatalText turns into text to compare. The run-once rules
 * are tested on separate FontRegistration objects with counting callbacks, while the style tests
 * use the shared one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Define/FontRegistration.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Resources/R.h"
#include "Util/FatalError.h"
#include "foundation/Bundle.h"
#include "foundation/Logger.h"
#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_resources_tests {

namespace fs = std::filesystem;
using qev::FatalError;
using qev::FontRegistration;

const fs::path coreFixtureBundle = fs::path(QEV_TEST_DATA_DIR) / "qevkit" / "fixtures" / "core" / "QEVKit.bundle";

// The module's bundle pointed at the fixture while it lives.
class CoreFixtureBundle {
public:
    // The path is one setting for the whole process. The destructor goes back to the default
    // rather than to an earlier path, so two of these must not be nested.
    CoreFixtureBundle() { qev::R::setBundlePath(coreFixtureBundle); }
    ~CoreFixtureBundle() { qev::R::setBundlePath({}); }
};

// Runs the action and hands back the message of the FatalError it throws. Other exception types
// pass through and fail the test; an action that throws nothing yields a text that matches no
// expected message.
std::string coreFatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const FatalError& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(CoreResourcesTest, BundleIsFoundWhereTheHostSaysElseTheBuiltOne) {
    // Read before the fixture is set, so that the last comparison can show the default coming
    // back.
    const fs::path built = qev::R::bundle()->bundlePath();
    EXPECT_TRUE(qev::R::isBundleFound());
    EXPECT_EQ(built.filename(), "QEVKit.bundle");
    {
        CoreFixtureBundle fixture;
        EXPECT_EQ(qev::R::bundle()->bundlePath(), coreFixtureBundle);
    }
    EXPECT_EQ(qev::R::bundle()->bundlePath(), built);

    // A folder the host names that is not there is reported once, and no
    // other bundle is taken in its place.
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be taken out before this test
    // returns.
    foundation::Logger::shared().setSink([&](foundation::Logger::Level, std::string_view l) { lines.emplace_back(l); });
    qev::R::setBundlePath(fs::path(QEV_TEST_OUTPUT_DIR) / "no-such.bundle");
    EXPECT_FALSE(qev::R::isBundleFound());
    // Asked a second time on purpose: the count below must still be 1 after two lookups and an
    // image request.
    EXPECT_FALSE(qev::R::isBundleFound());
    EXPECT_EQ(coreFatalText([] { qev::UIImage::image("close1"); }), "close1 is not existed");
    foundation::Logger::shared().setSink(nullptr);
    qev::R::setBundlePath({});
    const auto reports = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("resource bundle not found") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(qev::R::isBundleFound());
}

TEST(CoreResourcesTest, MissingImageStopsWithItsName) {
    // The name is compared as it stands: a path, an extension or another letter case does not find
    // close1, though the catalogue has it.
    const char* missing[] = {"no such image", "", "../Assets/close1", "Assets/close1", "close1.svg", "Close1"};
    for (const char* name : missing) {
        EXPECT_EQ(coreFatalText([&] { qev::UIImage::image(name); }), std::string(name) + " is not existed") << name;
    }
    EXPECT_THROW(qev::R::Image("nope"), FatalError);
}

TEST(CoreResourcesTest, CatalogueImagesByExactName) {
    const gfx::Image close = qev::UIImage::image("close1");
    EXPECT_EQ(close.size(), gfx::Size(24, 24));
    EXPECT_EQ(close.scale(), qev::R::imageScale);
    // 24 points at the catalogue's image scale make 72 pixels, so the scale is 3.
    EXPECT_EQ(close.pixelWidth(), 72);

    CoreFixtureBundle fixture;
    // Precomposed and conjoining spellings of a Hangul name find one file.
    EXPECT_EQ(qev::UIImage::image("한글").size(), gfx::Size(10, 20));
    // Six conjoining letters here stand for the same two syllables as above; a lookup by raw bytes
    // would miss the file for one of the two spellings.
    EXPECT_EQ(qev::UIImage::image("\u1112\u1161\u11ab\u1100\u1173\u11af").size(), gfx::Size(10, 20));
    // PNG when there is no SVG of that name.
    const gfx::Image png = qev::UIImage::image("violet");
    EXPECT_EQ(png.size(), gfx::Size(4, 2));
    EXPECT_EQ(png.pixelAt(0, 0), (gfx::Image::Pixel{0x70, 0x00, 0xFC, 0xFF}));
    // A file that does not decode is no image of the catalogue; why is
    // logged.
    std::vector<std::string> lines;
    foundation::Logger::shared().setSink([&](foundation::Logger::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(coreFatalText([] { qev::UIImage::image("broken"); }), "broken is not existed");
    foundation::Logger::shared().setSink(nullptr);
    // One line exactly: the decoding failure is reported once for the request, and nothing else is
    // logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.svg"), std::string::npos) << lines[0];
    // The image constant and the plain name lead to the same picture.
    EXPECT_EQ(qev::R::Image::name(qev::R::Image("violet")).size(), png.size());
}

TEST(CoreResourcesTest, ScaleToFitKeepsTheAspect) {
    struct Case {
        int width, height;
        gfx::Size target, expected;
    };
    // The smaller of the two ratios is used for both sides. For 200x100 into 100x100 they are 0.5
    // and 1, so the result is 100x50. Into 400x400 they are 2 and 4, so the picture grows to
    // 400x200: fitting enlarges as well as shrinks.
    const Case cases[] = {
        {200, 100, {100, 100}, {100, 50}},
        {200, 100, {400, 400}, {400, 200}},
        {100, 200, {50, 50}, {25, 50}},
        {100, 100, {30, 60}, {30, 30}},
    };
    for (const Case& c : cases) {
        // Four bytes for each pixel, so 200x100 needs 80000. The cast comes first so that the
        // whole product is worked out in size_t.
        std::vector<std::uint8_t> rgba(std::size_t(c.width) * c.height * 4, 0xFF);
        const gfx::Image image = gfx::Image::fromRGBA(c.width, c.height, rgba);
        const auto scaled = qev::UIImage::scale(image, c.target);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), c.expected) << c.width << "x" << c.height;
    }
    const gfx::Image square = gfx::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 0xFF));
    // A target with a zero side, or an image without pixels, has no usable ratio and gives no
    // result instead of an empty image.
    EXPECT_EQ(qev::UIImage::scale(square, {0, 10}), std::nullopt);
    EXPECT_EQ(qev::UIImage::scale(gfx::Image(), {10, 10}), std::nullopt);
}

TEST(CoreFontsTest, RegistrationRunsOnceEvenFromTwoThreads) {
    std::mutex mutex;
    std::map<std::string, int> registered;
    // The callback stands in for the system's font registration and counts by file name. It may be
    // entered from either thread, hence the lock around the map.
    FontRegistration registration([&](const std::string& path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window two threads could share
        std::lock_guard lock(mutex);
        ++registered[fs::path(path).filename().string()];
        return false;  // a failing file is skipped in silence
    });
    const auto bundle = foundation::Bundle::atPath(coreFixtureBundle);
    ASSERT_TRUE(bundle);
    // Both threads wait here until the other has arrived, so that their calls overlap instead of
    // running one after the other.
    std::barrier start(2);
    auto call = [&] {
        start.arrive_and_wait();
        registration.registerFontsIfNeeded(bundle);
    };
    std::thread a(call), b(call);
    a.join();
    b.join();
    // Each count is 1 although the callback returned false for both files: a refused file is not
    // tried again, and the registration still counts as done.
    EXPECT_EQ(registered, (std::map<std::string, int>{{"Face-A.otf", 1}, {"Face-B.otf", 1}}));
    EXPECT_TRUE(registration.fontsRegistered());
    // A call after completion must not reach the callback; a second pass would raise the counts to
    // 2.
    registration.registerFontsIfNeeded(bundle);
    EXPECT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered["Face-A.otf"], 1);
}

TEST(CoreFontsTest, NoBundleLeavesRegistrationForALaterCall) {
    int calls = 0;
    FontRegistration registration([&](const std::string&) { return ++calls > 0; });
    registration.registerFontsIfNeeded(nullptr);
    // Neither a null bundle nor one whose folder is absent may set the done flag, or the fonts
    // would stay unregistered once the real bundle turns up.
    registration.registerFontsIfNeeded(std::make_shared<foundation::Bundle>(fs::path(QEV_TEST_OUTPUT_DIR) / "absent"));
    EXPECT_FALSE(registration.fontsRegistered());
    // A bundle without font files still completes the registration.
    const fs::path empty = fs::path(QEV_TEST_OUTPUT_DIR) / "core" / "NoFonts.bundle";
    fs::create_directories(empty);
    registration.registerFontsIfNeeded(foundation::Bundle::atPath(empty));
    EXPECT_TRUE(registration.fontsRegistered());
    EXPECT_EQ(calls, 0);
}

TEST(CoreFontsTest, StylesUseTheBundledFaces) {
    qev::UIFont::registerFontsIfNeeded();
    ASSERT_TRUE(FontRegistration::shared().fontsRegistered());
    struct Case {
        const char* name;
        // A function and not a font, so that each font is made inside the loop, after registration
        // has run.
        gfx::Font (*style)();
        const char* face;
        double size;
    };
    const Case cases[] = {
        {"B3_17", qev::UIFont::B3_17, "Pretendard-Bold", 17},
        {"M3_12", qev::UIFont::M3_12, "Pretendard-Medium", 12},
        {"R2_15", qev::UIFont::R2_15, "Pretendard-Regular", 15},
        {"R2_11", qev::UIFont::R2_11, "Pretendard-Regular", 11},
        {"B5_11", qev::UIFont::B5_11, "Pretendard-Bold", 11},
        {"loginButtonTitle", qev::UIFont::loginButtonTitle, "Pretendard-SemiBold", 16},
        {"textFieldTitle", qev::UIFont::textFieldTitle, "Pretendard-Medium", 14},
        {"navigationTitle", qev::UIFont::navigationTitle, "Pretendard-Bold", 18},
        {"buttonTitle", qev::UIFont::buttonTitle, "NotoSansCJKkr-Bold", 30},
    };
    for (const Case& c : cases) {
        const gfx::Font font = c.style();
        EXPECT_EQ(font.faceName(), c.face) << c.name;
        EXPECT_EQ(font.pointSize(), c.size) << c.name;
    }
    // The style keeps the name it asked for, while the face that draws it, checked in the table
    // above, is the bundled NotoSansCJKkr-Bold.
    EXPECT_EQ(qev::UIFont::buttonTitle().fontName(), "AppleSDGothicNeo-Bold");
}

TEST(CoreFontsTest, StyleWithoutAFaceStopsNamingIt) {
    qev::UIFont::registerFontsIfNeeded();
    const std::string text = coreFatalText([] { qev::UIFont::alert(); });
    EXPECT_NE(text.find("Unexpectedly found nil while implicitly unwrapping an Optional value"), std::string::npos);
    EXPECT_NE(text.find("\"Pretendard\""), std::string::npos) << text;
}

TEST(CoreResourcesTest, CatalogueHoldsEveryNameTheModuleAsksFor) {
    const char* names[] = {"Layer_1_2",   "close1",    "arrow2_left", "arrow2_down", "arrow2_right",
                           "masking",     "clear",     "search",      "dot",         "Check",
                           "Group 25457", "Info",      "modify",      "close_check", "triangle_alert",
                           "poweredBy",   "qevBottom", "whiteLogo",   "Logo",        "Layer_1-2"};
    for (const char* name : names) {
        EXPECT_NO_THROW(EXPECT_FALSE(qev::UIImage::image(name).isEmpty())) << name;
    }
    for (const auto& carrier : qev::K::Carrier::allCases()) EXPECT_NO_THROW(carrier.icon()) << carrier.rawValue();
    for (const auto& bank : qev::K::Bank::allCases()) EXPECT_NO_THROW(bank.icon()) << bank.iconName();
    for (const auto& nation : qev::K::NationEnum::allCases()) {
        // A nation may lack an icon, but only when it has no icon name; a name without a picture
        // fails here.
        EXPECT_EQ(nation.icon().has_value(), nation.iconName().has_value()) << nation.rawValue();
    }
}

// Not a check: a picture of every catalogue image and every font style,
// written for a person to look at (<output>/core/sample.png).
TEST(CoreSampleTest, RendersImagesAndFonts) {
    qev::UIFont::registerFontsIfNeeded();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(qev::R::bundle()->bundlePath() / qev::R::assetsDirectory)) {
        // The pixels the build drew beside each picture are not pictures of their own.
        if (entry.path().extension() != ".pixels") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the sheet in the same order from run to run.
    std::sort(files.begin(), files.end());
    // Sixteen cells of 52 make a sheet 832 wide.
    constexpr double cell = 52, width = 16 * cell;
    // Rounded up so that a part-filled last row gets its full height: 17 files take 2 rows.
    const double imageRows = std::ceil(double(files.size()) / 16);
    gfx::Canvas canvas({width, imageRows * cell + 560}, 2.0);
    canvas.fillRect({0, 0, width, imageRows * cell + 560}, qev::UIColor::sub::blueGrey());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const gfx::Image image = qev::UIImage::image(files[i].stem().string());
        // Fitting into 44x44 leaves at least 4 free on every side of a cell.
        const auto fitted = qev::UIImage::scale(image, {cell - 8, cell - 8});
        if (!fitted) continue;
        // The remainder gives the column, the quotient below gives the row, and half the spare
        // room centres the picture. File 18 goes to column 2, row 1; at 44x44 it is drawn at x
        // 108, y 56.
        const double x = double(i % 16) * cell + (cell - fitted->size().width) / 2;
        const double y = double(i / 16) * cell + (cell - fitted->size().height) / 2;
        canvas.drawImage(*fitted, {x, y, fitted->size().width, fitted->size().height});
    }
    const std::pair<const char*, gfx::Font (*)()> styles[] = {
        {"B0_34", qev::UIFont::B0_34},
        {"B7_32", qev::UIFont::B7_32},
        {"buttonTitle", qev::UIFont::buttonTitle},
        {"middleTitle", qev::UIFont::middleTitle},
        {"B2_20", qev::UIFont::B2_20},
        {"smallLeftSemiTitle", qev::UIFont::smallLeftSemiTitle},
        {"B3_17", qev::UIFont::B3_17},
        {"M1_17", qev::UIFont::M1_17},
        {"R1_17", qev::UIFont::R1_17},
        {"textField", qev::UIFont::textField},
        {"R2_15", qev::UIFont::R2_15},
        {"M3_12", qev::UIFont::M3_12},
        {"R2_11", qev::UIFont::R2_11},
    };
    // The font samples start 16 below the last row of pictures, inside the 560 added to the canvas
    // height for them.
    double y = imageRows * cell + 16;
    for (const auto& [name, style] : styles) {
        const gfx::TextLayout layout(std::string(name) + " 송금 本人 Aa", style(), {}, {},
                                     qev::UIColor::text::mainText::light());
        canvas.drawText(layout, {16, y});
        // Each line moves on by its own measured height, since the styles differ in size.
        y += layout.size().height + 4;
    }
    const fs::path out = fs::path(QEV_TEST_OUTPUT_DIR) / "core";
    fs::create_directories(out);
    canvas.writePNG((out / "sample.png").string());
    EXPECT_TRUE(fs::exists(out / "sample.png"));
}

}  // namespace core_resources_tests
