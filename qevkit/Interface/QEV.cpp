#include "Interface/QEV.h"

#include <cstddef>

#include "Define/UIFont.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Util/Localize.h"
#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"
#include "foundation/DetachedJobs.h"
#include "foundation/HeapReserve.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Scratch.h"

namespace qev {

QEV& QEV::shared() {
    static auto* instance = new QEV;  // never released
    return *instance;
}

namespace {

// What a journey's first screen adds to the heap as it opens: 1 to 3 MB, the
// most in Chinese, whose font face comes with large tables.
constexpr std::size_t kFirstScreenHeapBytes = std::size_t(4) << 20;

}  // namespace

QEV::QEV() {
    UIFont::registerFontsIfNeeded();
    // The faces the person's language falls back to, opened while the host
    // starts, and again when the person picks another language.
    UIFont::openFallbackFacesFor(Localize::currentLanguage());
    UIFont::openSystemFace();
    // Faulted in while the host shows its own screen, so that the first
    // screen the person opens does not wait for its pages one by one.
    foundation::HeapReserve::prepare(kFirstScreenHeapBytes);
    // Opening faces for a new language takes from the reserve: it is made
    // again after them.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QEVLanguageChangeNotification, [](const foundation::Notification&) {
            if (UIFont::openFallbackFacesFor(Localize::currentLanguage())) {
                foundation::HeapReserve::prepare(kFirstScreenHeapBytes);
            }
        });
    // Likewise the working memory of the blurs under the forms' bars (the
    // host makes the module's instance on the main thread, which draws).
    gfx::ScratchLease::prepareBlock();
    // The date formatting the guide and the terms write their items' dates
    // with, loaded off the main thread while the host starts.
    foundation::DetachedJobs::start([] { TermDateFormatterTransform::prepare(); });
}

void QEV::launch() {
    KeyboardManagerSwitch::setEnable(true);
    NavigationManager::shared().gotoTransaction();
}

void QEV::gotoSettings() {
    KeyboardManagerSwitch::setEnable(true);
    NavigationManager::shared().gotoSettings();
}

}  // namespace qev
