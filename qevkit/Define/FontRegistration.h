#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Bundle.h"

namespace qev {

// Registers a bundle's font files (extension "otf", top level, in the
// bundle's order) with the process, once.
//
// A pass that finds the bundle registers every file it lists, ignoring each
// file's result, and then counts as done for good, even when the list was
// empty or a file failed. A missing bundle (no list at all) leaves it
// undone, so a later call tries again. Calls may overlap: they are
// serialised, so two threads never register the files twice.
class FontRegistration {
public:
    // Registers one font file for this process; the result is ignored.
    using Registrar = std::function<bool(const std::string& path)>;

    explicit FontRegistration(Registrar registrar);

    // The module's registration: the module's bundle (R::bundle()), files
    // registered through gfx::Font::registerFontFile.
    static FontRegistration& shared();

    // `bundle` may be null (no bundle found).
    void registerFontsIfNeeded(const std::shared_ptr<const foundation::Bundle>& bundle);
    bool fontsRegistered() const;

private:
    Registrar registrar_;
    mutable std::mutex mutex_;
    bool fontsRegistered_ = false;
};

}  // namespace qev
