#pragma once

#include <functional>

namespace qev {

// A screen that sets up its navigation bar: the screen's view-did-load runs
// `navigationSetting()` first, right after the platform's own (RxViewController).
class NavigationBased {
public:
    virtual ~NavigationBased() = default;
    virtual std::function<void()> navigationSetting() = 0;
};

// A screen that fills its navigation item (bar buttons): run second, after
// `navigationSetting`.
class NavigationItemBased {
public:
    virtual ~NavigationItemBased() = default;
    virtual std::function<void()> navigationItemSetting() = 0;
};

}  // namespace qev
