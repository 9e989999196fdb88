/*
 * Turns a picture name into a decoded image by trying candidates in order: named() normalises and
 * checks the name, findIn() picks a file and decode() reads it. A host file that fails to decode
 * does not end the search, which goes on to the next folder and then to the module. Failures
 * become an empty result, and a mutex guards the set of paths already logged.
 */
#include "Define/NamedImageLookup.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "Resources/R.h"
#include "foundation/Bundle.h"
#include "foundation/Logger.h"
#include "foundation/Text.h"

namespace qev::UIImage {

namespace {

// A name that could leave the bundle's folder (a separator, "..") names no
// image.
bool isPlainImageName(const std::string& name) {
    // A NUL is refused too, since file calls that take C strings would stop at it and open a
    // shorter name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::filesystem::path> findIn(const foundation::Bundle& bundle, const std::string& name,
                                            std::string_view directory) {
    // PNG wins over SVG in the same folder; if that PNG then fails to decode, the SVG beside it is
    // not tried.
    for (std::string_view ext : {"png", "svg"}) {
        if (auto file = bundle.pathForResource(name, ext, directory)) return file;
    }
    return std::nullopt;
}

void reportOnce(const std::filesystem::path& file, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> reported;
    std::lock_guard lock(mutex);
    if (!reported.insert(file).second) return;
    foundation::Logger::shared().error("QEVKit: image file " + file.filename().string() + " cannot be read: " + reason);
}

// The host's pictures come from outside the module and are read as PNG or
// JPEG only; the module's own bundle may hold SVG.
enum class Origin { host, module };

std::optional<gfx::Image> decode(const std::filesystem::path& file, Origin origin) {
    try {
        const double scale = file.extension() == ".svg" ? R::imageScale : 1.0;
        gfx::Image image = origin == Origin::module ? gfx::Image::fromAssetFile(file.string(), scale)
                                                    : gfx::Image::fromFile(file.string(), scale);
        if (!image.isEmpty()) return image;
        reportOnce(file, "no picture");
    } catch (const std::exception& e) {
        reportOnce(file, e.what());
    }
    return std::nullopt;
}

}  // namespace

std::optional<gfx::Image> named(std::string_view name) {
    // Composed before the check, so that the check and the file lookup see the same spelling.
    const std::string plain = foundation::Text::nfc(name);
    if (!isPlainImageName(plain)) return std::nullopt;
    if (const auto main = foundation::Bundle::main()) {
        for (std::string_view directory : {std::string_view{}, std::string_view{R::assetsDirectory}}) {
            if (auto file = findIn(*main, plain, directory)) {
                if (auto image = decode(*file, Origin::host)) return image;
            }
        }
    }
    if (auto file = findIn(*R::bundle(), plain, R::assetsDirectory)) return decode(*file, Origin::module);
    return std::nullopt;
}

}  // namespace qev::UIImage
