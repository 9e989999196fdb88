#pragma once

#include <string>

#include "Define/UIFont.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "foundation/Logger.h"

namespace qev {

// The host's entry into the module. The host calls launch() or
// gotoSettings() on the main thread once its window exists and has a root
// view controller; neither returns anything or calls back.
//
// Creating the instance registers the module's fonts and does nothing else.
//
// The journeys are started by the navigation manager, which is not part of
// this build: both calls switch the keyboard manager on and report through
// the logger that no journey is available.
class QEV final {
public:
    static QEV& shared() {
        static auto* instance = new QEV;  // never released
        return *instance;
    }

    // The remittance journey.
    void launch() { enter("launch"); }
    // The settings journey.
    void gotoSettings() { enter("gotoSettings"); }

    QEV(const QEV&) = delete;
    QEV& operator=(const QEV&) = delete;

private:
    QEV() { UIFont::registerFontsIfNeeded(); }

    static void enter(const char* call) {
        KeyboardManagerSwitch::setEnable(true);
        foundation::Logger::shared().warning(std::string("QEV.") + call + "(): no journey is available");
    }
};

}  // namespace qev
