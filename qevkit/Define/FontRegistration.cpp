#include "Define/FontRegistration.h"

#include <filesystem>
#include <utility>

#include "gfx/Font.h"

namespace qev {

FontRegistration::FontRegistration(Registrar registrar) : registrar_(std::move(registrar)) {}

FontRegistration& FontRegistration::shared() {
    static auto* registration =
        new FontRegistration([](const std::string& path) { return gfx::Font::registerFontFile(path); });
    return *registration;
}

void FontRegistration::registerFontsIfNeeded(const std::shared_ptr<const foundation::Bundle>& bundle) {
    // The lock is held for the whole pass: a second caller waits and then
    // finds the work done, instead of registering the files again.
    std::lock_guard lock(mutex_);
    if (fontsRegistered_) return;
    std::error_code ec;
    if (!bundle || !std::filesystem::is_directory(bundle->bundlePath(), ec)) return;
    for (const std::filesystem::path& file : bundle->pathsForResources("otf")) {
        registrar_(file.string());
    }
    fontsRegistered_ = true;
}

bool FontRegistration::fontsRegistered() const {
    std::lock_guard lock(mutex_);
    return fontsRegistered_;
}

}  // namespace qev
