#pragma once

// The service protocols of the flows' service bundles: each bundle is a
// value holding manager singletons and adopts one protocol per service it
// holds. Screens reach the services only through their view model's bundle.
// Each member gives the process-wide instance.

namespace qev {

class UserManager;
class CommunicationManager;
class QEVInfoManager;
class ThemeMananger;
class NotiManager;
class NavigationManager;

// Every bundle adopts it and returns UserManager::shared().
class HasUserService {
public:
    virtual ~HasUserService() = default;
    virtual UserManager& userService() const = 0;
};

// Every bundle adopts it and returns CommunicationManager::shared().
class HasCommunicationService {
public:
    virtual ~HasCommunicationService() = default;
    virtual CommunicationManager& communicationService() const = 0;
};

// Every bundle adopts it and returns QEVInfoManager::shared().
class HasQEVInfoService {
public:
    virtual ~HasQEVInfoService() = default;
    virtual QEVInfoManager& qevInfoService() const = 0;
};

// Every bundle adopts it and returns ThemeMananger::shared().
class HasThemeService {
public:
    virtual ~HasThemeService() = default;
    virtual ThemeMananger& themeService() const = 0;
};

// The feature bundles adopt it and return NotiManager::shared(); the root
// bundle does not.
class HasNotiService {
public:
    virtual ~HasNotiService() = default;
    virtual NotiManager& notiService() const = 0;
};

// The bundles of the journeys that end the module themselves (remittance,
// settings, phone verification, enhanced due diligence) adopt it and
// return NavigationManager::shared().
class HasNavigationService {
public:
    virtual ~HasNavigationService() = default;
    virtual NavigationManager& navigationService() const = 0;
};

}  // namespace qev
