#pragma once

#include <type_traits>

#include "Manager/Communication/CommunicationManager.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/NavigationManager.h"
#include "Manager/NotiManager.h"
#include "Manager/QEVInfoManager.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"

namespace qev {

// A feature bundle made from the managers' shared instances, in member
// order; the six-member bundles add the navigation manager.
template <class Bundle>
Bundle sharedServices() {
    if constexpr (std::is_base_of_v<NavigatingFeatureServices, Bundle>) {
        return Bundle(UserManager::shared(), CommunicationManager::shared(), QEVInfoManager::shared(),
                      ThemeMananger::shared(), NotiManager::shared(), NavigationManager::shared());
    } else {
        return Bundle(UserManager::shared(), CommunicationManager::shared(), QEVInfoManager::shared(),
                      ThemeMananger::shared(), NotiManager::shared());
    }
}

}  // namespace qev
