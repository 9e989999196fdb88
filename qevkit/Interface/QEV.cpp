#include "Interface/QEV.h"

#include "Define/UIFont.h"
#include "Manager/KeyboardManagerSwitch.h"
#include "Manager/Navigation/NavigationManager.h"

namespace qev {

QEV& QEV::shared() {
    static auto* instance = new QEV;  // never released
    return *instance;
}

QEV::QEV() {
    UIFont::registerFontsIfNeeded();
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
