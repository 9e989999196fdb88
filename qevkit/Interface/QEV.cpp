#include "Interface/QEV.h"

#include "Define/UIFont.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Util/Localize.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Scratch.h"

namespace qev {

QEV& QEV::shared() {
    static auto* instance = new QEV;  // never released
    return *instance;
}

namespace {

// What a journey's start prepares, once a process: a host makes the
// instance as it starts whether or not its user ever opens a journey, so
// nothing is paid before the first one.
void prepareFirstJourney() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // The faces a language falls back to, opened when the person picks
    // another language in a journey, for the screens that follow.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QEVLanguageChangeNotification,
        [](const foundation::Notification&) { UIFont::openFallbackFacesFor(Localize::currentLanguage()); });
    // The working memory of the blurs under the forms' bars, faulted in by
    // a thread of its own while the journey's first screen opens (the entry
    // calls come on the main thread, which draws). The main thread keeps it
    // once its first blur has taken it anyway.
    gfx::ScratchLease::prepareBlock();
}

}  // namespace

// Only the fonts: the host's own screen may draw in them.
QEV::QEV() {
    UIFont::registerFontsIfNeeded();
}

void QEV::launch() {
    KeyboardManagerSwitch::setEnable(true);
    prepareFirstJourney();
    NavigationManager::shared().gotoTransaction();
}

void QEV::gotoSettings() {
    KeyboardManagerSwitch::setEnable(true);
    prepareFirstJourney();
    NavigationManager::shared().gotoSettings();
}

}  // namespace qev
