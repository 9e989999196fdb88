#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/Bundle.h"
#include "gfx/Image.h"

namespace qev {

// The module's own resources: the resource bundle `QEVKit.bundle` and the
// images of its asset catalogue.
//
// Where the bundle is found, first match wins:
//   1. the folder the host named with setBundlePath;
//   2. `QEVKit.bundle` beside the running executable;
//   3. the installed package's bundle (share/QEVKit/QEVKit.bundle), which
//      a host built against the installed package knows through
//      <QEVKit/QEVKit.h> (docs/embedding.md);
//   4. the bundle the build assembled (QEV_DEFAULT_BUNDLE_DIR).
//
// Layout of the bundle:
//   QEVKit.bundle/
//     Pretendard-*.otf                  font faces, registered at start
//     Assets/<name>.svg (or .png)       the asset catalogue, one file per image name
//     <language>.lproj/Localizable.strings, Base.lproj/...
//
// Catalogue names are looked up exactly as written (case, blanks and
// punctuation included: "Group 25457", "discount_10%"); Hangul names are
// compared in precomposed form (NFC), so the files must be named in NFC.
class R {
public:
    static constexpr const char* bundleName = "QEVKit.bundle";
    // The catalogue's folder inside the bundle.
    static constexpr const char* assetsDirectory = "Assets";
    // SVG images are drawn at this many pixels per point, the device's scale.
    static constexpr double imageScale = 3.0;

    // The module's bundle, found on the first read and kept. Never null:
    // when no folder is found, the failure is reported once through the
    // logger and an empty bundle at the build's path stands in (it holds no
    // resources, so images report themselves missing and texts read as their
    // keys); such a stand-in is not kept, so a later read looks again.
    static std::shared_ptr<foundation::Bundle> bundle();
    // Whether bundle() names a real folder.
    static bool isBundleFound();

    // The host names the bundle's folder. Takes effect at the next read of
    // bundle(), so the host sets it before it starts the module. An empty
    // path goes back to the search beside the executable and the build's
    // bundle.
    static void setBundlePath(std::filesystem::path path);

    // An image of the catalogue. Immutable; never holds an empty image.
    struct Image {
        gfx::Image image;

        // Loads `Assets/<name>.svg`, else `Assets/<name>.png`, from bundle().
        // Throws qev::FatalError "<name> is not existed" when the catalogue
        // has no such image, or its file cannot be decoded. No cache: every
        // call reads the file.
        explicit Image(std::string_view imageLiteralResourceName);

        static gfx::Image name(const Image& image) { return image.image; }
    };
};

}  // namespace qev
