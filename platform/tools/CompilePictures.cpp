// qev-compile-pictures <folder> <scale>...
//
// Draws every SVG below <folder> at each scale and stores the pixels beside
// it (gfx::Image::compiledPath), so that a screen reads them instead of
// drawing the picture when it first shows it. Run by the build on the
// resource bundle it assembles; a picture that cannot be drawn stops it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FileIO.h"
#include "gfx/Image.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: qev-compile-pictures <folder> <scale>...\n");
        return 2;
    }
    std::vector<double> scales;
    for (int i = 2; i < argc; ++i) {
        const double scale = std::atof(argv[i]);
        if (gfx::Image::compiledPath("picture.svg", scale).empty()) {
            std::fprintf(stderr, "qev-compile-pictures: %s is not a whole scale from 1 to 4\n", argv[i]);
            return 2;
        }
        scales.push_back(scale);
    }
    std::error_code error;
    std::vector<fs::path> sources;
    for (fs::recursive_directory_iterator it(argv[1], error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".svg") sources.push_back(it->path());
    }
    if (error) {
        std::fprintf(stderr, "qev-compile-pictures: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const fs::path& source : sources) {
        try {
            const std::string content = foundation::FileIO::read(source);
            const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()),
                                                      content.size());
            for (double scale : scales) {
                const std::vector<std::uint8_t> data = gfx::Image::decodeAssetSVG(bytes, scale).compiledData(bytes);
                foundation::FileIO::writeAtomically(
                    gfx::Image::compiledPath(source.string(), scale),
                    std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qev-compile-pictures: %s: %s\n", source.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
