#include "Resources/R.h"

#include <mutex>
#include <optional>
#include <utility>

#include "Util/FatalError.h"
#include "foundation/Logger.h"
#include "foundation/Text.h"

#ifndef QEV_DEFAULT_BUNDLE_DIR
#define QEV_DEFAULT_BUNDLE_DIR "QEVKit.bundle"
#endif

// The installed package's bundle (share/QEVKit/QEVKit.bundle): the package
// names it to the host's compile (QEV_INSTALLED_BUNDLE_DIR) and
// <QEVKit/QEVKit.h> defines this, weakly, in the host's own files. A host
// built without the installed package defines nothing: the address is null.
namespace qev::installed {
[[gnu::weak]] extern const char* const bundleDirectory;
}

namespace qev {

namespace {

struct RBundleState {
    std::mutex mutex;
    std::filesystem::path explicitPath;
    std::shared_ptr<foundation::Bundle> kept;
    bool missingReported = false;
};

RBundleState& rBundleState() {
    static auto* state = new RBundleState;  // never destroyed: read until the process ends
    return *state;
}

std::optional<std::filesystem::path> locateRBundleFolder(const std::filesystem::path& explicitPath) {
    std::error_code ec;
    if (!explicitPath.empty()) {
        // A path the host named and that is not there is its mistake; the
        // search does not quietly pick another bundle instead.
        if (std::filesystem::is_directory(explicitPath, ec)) return explicitPath;
        return std::nullopt;
    }
    const auto beside = foundation::Bundle::executablePath().parent_path() / R::bundleName;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    if (&installed::bundleDirectory != nullptr && installed::bundleDirectory != nullptr) {
        const std::filesystem::path fromPackage(installed::bundleDirectory);
        if (std::filesystem::is_directory(fromPackage, ec)) return fromPackage;
    }
    const std::filesystem::path built(QEV_DEFAULT_BUNDLE_DIR);
    if (std::filesystem::is_directory(built, ec)) return built;
    return std::nullopt;
}

// A catalogue name that could leave the Assets folder is no catalogue name.
bool isCatalogueName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::shared_ptr<foundation::Bundle> R::bundle() {
    RBundleState& state = rBundleState();
    std::lock_guard lock(state.mutex);
    if (state.kept) return state.kept;
    if (auto folder = locateRBundleFolder(state.explicitPath)) {
        if (auto found = foundation::Bundle::atPath(*folder)) {
            state.kept = found;
            return found;
        }
    }
    const std::filesystem::path standIn =
        state.explicitPath.empty() ? std::filesystem::path(QEV_DEFAULT_BUNDLE_DIR) : state.explicitPath;
    if (!state.missingReported) {
        state.missingReported = true;
        foundation::Logger::shared().error("QEVKit: resource bundle not found (looked for " + standIn.string() +
                                           "); images, fonts and texts are unavailable");
    }
    return std::make_shared<foundation::Bundle>(standIn);
}

bool R::isBundleFound() {
    std::error_code ec;
    return std::filesystem::is_directory(bundle()->bundlePath(), ec);
}

void R::setBundlePath(std::filesystem::path path) {
    RBundleState& state = rBundleState();
    std::lock_guard lock(state.mutex);
    state.explicitPath = std::move(path);
    state.kept.reset();
    state.missingReported = false;
}

R::Image::Image(std::string_view imageLiteralResourceName) {
    const std::string name = foundation::Text::nfc(imageLiteralResourceName);
    const std::string missing = std::string(imageLiteralResourceName) + " is not existed";
    if (!isCatalogueName(name)) throw FatalError(missing);
    const auto bundle = R::bundle();
    std::optional<std::filesystem::path> file = bundle->pathForResource(name, "svg", assetsDirectory);
    if (!file) file = bundle->pathForResource(name, "png", assetsDirectory);
    if (!file) throw FatalError(missing);
    try {
        const double scale = file->extension() == ".svg" ? imageScale : 1.0;
        image = gfx::Image::fromAssetFile(file->string(), scale);
    } catch (const std::exception& e) {
        foundation::Logger::shared().error("QEVKit: image " + name + " cannot be read: " + e.what());
        throw FatalError(missing);
    }
    if (image.isEmpty()) throw FatalError(missing);
}

}  // namespace qev
