/*
 * Builds the single manager on first call, filling the environment before the two start-up hooks
 * run.
 */
#include "Manager/QEVInfoManager.h"

#include "Define/Configuration.h"

namespace qev {

QEVInfoManager& QEVInfoManager::shared() {
    static auto* manager = new QEVInfoManager;  // never released
    return *manager;
}

QEVInfoManager::QEVInfoManager() : environment_(Configuration().environment()) {
    checkAll();
    bindAction();
}

}  // namespace qev
