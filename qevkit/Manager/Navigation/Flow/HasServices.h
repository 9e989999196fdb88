#pragma once

// The service protocols of the flows' service bundles: each bundle is a
// value holding manager singletons and adopts one protocol per service it
// holds. Screens reach the services only through their view model's bundle.

namespace qev {

class ThemeMananger;
class NotiManager;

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

}  // namespace qev
