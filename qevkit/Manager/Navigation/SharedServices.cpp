/*
 * Builds a feature's service bundle from the managers' shared instances, creating those not yet
 * made. The bundle's base class decides whether the navigation manager is passed too.
 */
#include "Manager/Navigation/SharedServices.h"

#include <type_traits>

#include "Manager/Communication/CommunicationManager.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Manager/NotiManager.h"
#include "Manager/QEVInfoManager.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"

namespace qev {

template <class Bundle>
Bundle sharedServices() {
    // Decided at compile time: the branch not taken is never instantiated, so a bundle needs only
    // the constructor that fits it.
    if constexpr (std::is_base_of_v<NavigatingFeatureServices, Bundle>) {
        return Bundle(UserManager::shared(), CommunicationManager::shared(), QEVInfoManager::shared(),
                      ThemeMananger::shared(), NotiManager::shared(), NavigationManager::shared());
    } else {
        return Bundle(UserManager::shared(), CommunicationManager::shared(), QEVInfoManager::shared(),
                      ThemeMananger::shared(), NotiManager::shared());
    }
}

// The template's body is visible only in this file, so a new bundle type needs a line here or its
// callers fail to link.
template PhoneAuthServices sharedServices<PhoneAuthServices>();
template EDDServices sharedServices<EDDServices>();
template TransferServices sharedServices<TransferServices>();
template SettingServices sharedServices<SettingServices>();
template BankAuthServices sharedServices<BankAuthServices>();
template ARSAuthServices sharedServices<ARSAuthServices>();
template OCRServices sharedServices<OCRServices>();
template CDDServices sharedServices<CDDServices>();

}  // namespace qev
