#pragma once

// QEVKit: all a host application includes to embed the module,
// <QEVKit/QEVKit.h> once installed (docs/embedding.md).
//
//   qev::QEV::shared().launch() / gotoSettings()   the entry calls, on the main queue
//   qev::R::setBundlePath(path)                    another resource bundle than the installed one
//   Info.plist keys the module reads:
//     qev::Configuration::infoDictionaryKey              "Configuration"
//     qev::K::ProductionServer::hostInfoKey              "QEVProductionAPIHost"
//     qev::K::StagingServer::hostInfoKey                 "QEVStagingAPIHost"
//     qev::CustomerCenter::mailInfoKey                   "QEVCustomerCenterMail"
//
// The window the module takes over is made with the platform layer's
// headers, installed beside this one (ui/WindowRoot.h, ui/Application.h,
// dispatch/MainQueue.h, ...; docs/embedding.md lists them).

#include "Define/Configuration.h"
#include "Define/CustomerCenter.h"
#include "Define/K.h"
#include "Interface/QEV.h"
#include "Resources/R.h"

// The installed package defines QEV_INSTALLED_BUNDLE_DIR for the host's
// compile (QEVKitConfig.cmake): the folder of its resource bundle, found
// from the package's own location. Defined weakly in every host file that
// includes this header, so the linker keeps one; the module's bundle lookup
// reads it (Resources/R.h).
#ifdef QEV_INSTALLED_BUNDLE_DIR
namespace qev::installed {
[[gnu::weak]] extern const char* const bundleDirectory = QEV_INSTALLED_BUNDLE_DIR;
}
#endif
