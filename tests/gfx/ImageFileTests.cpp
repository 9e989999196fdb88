#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gfx/Error.h"
#include "gfx/Image.h"
#include "gfx/detail/SvgReferenceCheck.h"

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

// Only a regular file is read, and only once its size is known to be within
// the bound: a pipe would be waited on for ever, a device or a sparse file
// of gigabytes read for tens of seconds until memory ran out, and the
// std::bad_alloc then passed callers that catch gfx::Error.
TEST(GfxImageFileTest, OnlyARegularFileWithinTheBoundIsRead) {
    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    const std::string folder = std::string(QEV_TEST_OUTPUT_DIR) + "/image-file-kinds";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string pipe = folder + "/pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A PNG's signature, then zeros up to one byte past 256 MiB, in a sparse file.
    const std::string large = folder + "/large.png";
    {
        std::ofstream(large, std::ios::binary).write("\x89PNG\r\n\x1A\n", 8);
        std::filesystem::resize_file(large, (std::uintmax_t(256) << 20) + 1);
    }
    const std::string small = folder + "/small.png";
    solid(2, 2, 255, 0, 0).writePNG(small);
    struct Case {
        std::string path;
        const char* reason;  // a piece of the error; null when the picture is read
    };
    const Case cases[] = {
        {pipe, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder, "not a regular file"},
        {large, "larger than 268435456 bytes"},
        {folder + "/missing.png", "cannot open"},
        {small, nullptr},
    };
    for (const Case& c : cases) {
        // Should the reading wait on the pipe, a writer that comes and goes
        // lets it go (and the case fails) instead of hanging the suite.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) return;
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        std::optional<std::string> error;
        try {
            const Image image = Image::fromFile(c.path);
            EXPECT_EQ(image.pixelWidth(), 2) << c.path;
        } catch (const gfx::Error& e) {
            error = e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.path << ": " << e.what() << " is not a gfx::Error";
        }
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_all();
        watchdog.join();
        if (!c.reason) {
            EXPECT_FALSE(error) << c.path << ": " << error.value_or("");
        } else if (!error) {
            ADD_FAILURE() << c.path << ": read";
        } else {
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
            EXPECT_NE(error->find(c.path), std::string::npos) << *error;
        }
    }
    std::filesystem::remove_all(folder);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// `bytes` with `count` zero bytes after them.
std::vector<std::uint8_t> withZerosAfter(std::vector<std::uint8_t> bytes, std::size_t count) {
    bytes.resize(bytes.size() + count, 0);
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Transparent corners, one flat colour and an edge drawn with antialiasing:
// repeats and pixels as they are both.
constexpr std::string_view kBadge =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6"><rect x="1" y="1" width="8" height="4" )"
    R"(rx="2" fill="#3366CC"/><circle cx="5" cy="3" r="1.3" fill="#FFFFFF" fill-opacity="0.5"/></svg>)";

// Over 128 KB of pixels from scale 2 on: stored as they are, not in spans.
constexpr std::string_view kPoster =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120"><rect x="4" y="4" width="192" )"
    R"(height="112" rx="12" fill="#3366CC"/><circle cx="100" cy="60" r="40" fill="#FFFFFF" fill-opacity="0.5"/></svg>)";

TEST(GfxImageFileTest, CompiledPixelsReadBackAsTheDrawnPicture) {
    for (std::string_view svg : {kBadge, kPoster}) {
        const std::vector<std::uint8_t> source = bytesOf(svg);
        for (double scale : {1.0, 2.0, 3.0}) {
            const Image drawn = Image::decodeAssetSVG(source, scale);
            const std::optional<Image> read = Image::fromCompiledData(drawn.compiledData(source), source, scale);
            ASSERT_TRUE(read) << scale;
            EXPECT_TRUE(read->hasSamePixels(drawn)) << scale;
            EXPECT_EQ(read->scale(), scale);
            EXPECT_EQ(read->size(), drawn.size());
        }
    }
    const std::vector<std::uint8_t> source = bytesOf(kBadge);
    EXPECT_THROW(Image::decodeAssetSVG(source, 1.5).compiledData(source), gfx::Error);
    EXPECT_THROW(Image::decodeAssetSVG(source, 2).withOrientation(Image::Orientation::left).compiledData(source),
                 gfx::Error);
}

// Pixels of other bytes, of another scale, or damaged are not read: the
// caller draws the source instead.
TEST(GfxImageFileTest, CompiledPixelsThatDoNotMatchOrAreDamagedAreRefused) {
    const std::vector<std::uint8_t> source = bytesOf(kBadge);
    const std::vector<std::uint8_t> good = Image::decodeAssetSVG(source, 2).compiledData(source);
    const std::vector<std::uint8_t> poster = bytesOf(kPoster);
    const std::vector<std::uint8_t> plain = Image::decodeAssetSVG(poster, 2).compiledData(poster);
    std::vector<std::uint8_t> otherSource = source;
    otherSource[otherSource.size() - 3] = 'X';
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes.at(at) = value;
        return bytes;
    };
    const std::size_t header = 9 + 24;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> compiled;
        std::vector<std::uint8_t> source;
        double scale;
    };
    const std::vector<Case> cases = {
        {"another source", good, otherSource, 2},
        {"another scale", good, source, 3},
        {"not compiled pixels", source, source, 2},
        {"cut short", {good.begin(), good.end() - 5}, source, 2},
        {"header only", {good.begin(), good.begin() + header}, source, 2},
        {"bytes after the pixels", withZerosAfter(good, 4), source, 2},
        {"a span of no pixels", changed(header, 0), source, 2},
        {"a span past the last pixel", changed(header + 3, 0x7F), source, 2},
        {"no width", changed(9, 0), source, 2},
        {"a width beyond what is drawn", changed(11, 0x7F), source, 2},
        {"pixels as they are, of another scale", plain, poster, 3},
        {"pixels as they are, cut short", {plain.begin(), plain.end() - 4}, poster, 2},
        {"pixels as they are, with bytes after them", withZerosAfter(plain, 4), poster, 2},
        {"pixels as they are, no pixels", {plain.begin(), plain.begin() + 64}, poster, 2},
    };
    ASSERT_TRUE(Image::fromCompiledData(good, source, 2));
    ASSERT_TRUE(Image::fromCompiledData(plain, poster, 2));
    for (const Case& c : cases) {
        EXPECT_FALSE(Image::fromCompiledData(c.compiled, c.source, c.scale)) << c.what;
    }
}

// A picture compiled beside its source is read instead of drawn, as long as
// the source is the one it was compiled from.
TEST(GfxImageFileTest, AFileReadsTheCompiledPixelsOfItsSourceOnly) {
    EXPECT_EQ(Image::compiledPath("a/b.svg", 3), "a/b.svg@3x.pixels");
    for (double scale : {0.0, 0.5, 2.5, 5.0, -1.0}) EXPECT_EQ(Image::compiledPath("a/b.svg", scale), "") << scale;

    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    const std::string path = std::string(QEV_TEST_OUTPUT_DIR) + "/compiled-badge.svg";
    const std::vector<std::uint8_t> source = bytesOf(kBadge);
    writeFile(path, source);
    // Pixels that are not the badge's, tied to its bytes: reading them shows
    // that the file's compiled pixels were used.
    const Image marker = solid(20, 12, 0, 200, 0).withScale(2);
    writeFile(Image::compiledPath(path, 2), marker.compiledData(source));
    const Image read = Image::fromAssetFile(path, 2);
    EXPECT_TRUE(read.hasSamePixels(marker));
    EXPECT_EQ(read.size(), (gfx::Size{10, 6}));
    // The same file from outside the module is an SVG, which is not read,
    // whether or not the asset read it before.
    try {
        Image::fromFile(path, 2);
        ADD_FAILURE() << "an SVG file was read as an outside picture";
    } catch (const gfx::Error& e) {
        EXPECT_NE(std::string(e.what()).find("neither PNG nor JPEG"), std::string::npos) << e.what();
    }
    // At a scale with nothing compiled, the source is drawn.
    EXPECT_TRUE(Image::fromAssetFile(path, 3).hasSamePixels(Image::decodeAssetSVG(source, 3)));

    // A source changed after it was compiled is drawn again.
    std::vector<std::uint8_t> changed = bytesOf(kBadge);
    changed.insert(changed.end(), {'\n', '\n'});
    writeFile(path, changed);
    EXPECT_TRUE(Image::fromAssetFile(path, 2).hasSamePixels(Image::decodeAssetSVG(changed, 2)));
    std::filesystem::remove(path);
    std::filesystem::remove(Image::compiledPath(path, 2));
}

// A large picture's pixels are mapped from their file: read back whole, and
// refused (the source drawn) when the file is not as long as its header says.
TEST(GfxImageFileTest, AFileOfPixelsStoredAsTheyAreIsReadWholeOrNotAtAll) {
    std::filesystem::create_directories(QEV_TEST_OUTPUT_DIR);
    const std::vector<std::uint8_t> source = bytesOf(kPoster);
    // A marker with a pixel of its own in the last row, so that a read that
    // stopped short would show.
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 400 * 240; ++i) rgba.insert(rgba.end(), {0, 200, 0, 255});
    const std::size_t last = (std::size_t(400) * 240 - 1) * 4;
    rgba[last] = 250;
    rgba[last + 1] = 10;
    const Image marker = Image::fromRGBA(400, 240, rgba).withScale(2);
    const std::vector<std::uint8_t> compiled = marker.compiledData(source);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        bool read;
    };
    const std::vector<Case> cases = {
        {"whole", compiled, true},
        {"cut short", {compiled.begin(), compiled.end() - 400 * 4}, false},
        {"longer", withZerosAfter(compiled, 4096), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own for each, since a file read is kept by its path.
        const std::string path = std::string(QEV_TEST_OUTPUT_DIR) + "/compiled-poster-" + std::to_string(n++) + ".svg";
        writeFile(path, source);
        writeFile(Image::compiledPath(path, 2), c.file);
        const Image read = Image::fromAssetFile(path, 2);
        EXPECT_TRUE(read.hasSamePixels(c.read ? marker : Image::decodeAssetSVG(source, 2))) << c.what;
        std::filesystem::remove(path);
        std::filesystem::remove(Image::compiledPath(path, 2));
    }
}

// The module's own pictures hold nothing from outside themselves: each
// passes the check librsvg's input goes through, and is drawn.
TEST(GfxImageFileTest, EveryBundledPicturePassesTheSvgCheck) {
    const std::filesystem::path assets = std::filesystem::path(QEV_TEST_DATA_DIR) / "../resources/QEVKit.bundle/Assets";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        if (entry.path().extension() != ".svg") continue;
        ++count;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const gfx::detail::CheckedSvg checked = gfx::detail::checkedSvgAsset(text);
        EXPECT_FALSE(checked.refusal) << entry.path().filename() << ": " << checked.refusal.value_or("");
        EXPECT_FALSE(Image::decodeAssetSVG(bytesOf(text)).isEmpty()) << entry.path().filename();
    }
    EXPECT_GT(count, 0);  // the folder was found
}

}  // namespace
