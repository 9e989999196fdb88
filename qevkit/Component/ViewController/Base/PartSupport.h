#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Manager/Navigation/Flow/HasServices.h"
#include "Manager/ThemeMananger.h"
#include "ui/ViewController.h"

// What the part mix-ins (Protocol/, NavigationController/) share: reaching
// the screen they are mixed into, holding it weakly, and reaching the
// theme service of its view model's bundle.
namespace qev::part {

// The screen a part mix-in is mixed into (CRTP: `Screen` derives from the
// mix-in and from ui::ViewController).
template <class Screen, class Part>
Screen& screenOf(Part& part) {
    return static_cast<Screen&>(part);
}

template <class Screen>
std::shared_ptr<Screen> strongScreen(Screen& screen) {
    return std::static_pointer_cast<Screen>(screen.ui::ViewController::shared_from_this());
}

template <class Screen>
std::weak_ptr<Screen> weakScreen(Screen& screen) {
    return strongScreen(screen);
}

// An action that runs `body(screen)` while the screen lives; it holds the
// screen weakly, so a stored copy never keeps it alive.
template <class Screen, class Body>
auto whileAlive(Screen& screen, Body body) {
    return [weak = weakScreen(screen), body = std::move(body)] {
        if (auto strong = weak.lock()) body(*strong);
    };
}

// The scroll variant of a part applies to a screen with a scroll background,
// the plain one to every other; fixed with the screen's type.
template <class Screen>
inline constexpr bool hasScrollBackground = std::is_base_of_v<BackgroundScrollViewProtocol, Screen>;

// Where a part's view goes: the scroll background in the scroll variant
// (none when the screen has not got one), else the screen's view.
template <class Screen>
std::shared_ptr<ui::View> contentContainer(Screen& screen) {
    if constexpr (hasScrollBackground<Screen>) {
        return screen._backgroundScrollView;
    } else {
        return screen.view();
    }
}

// The sheet variant of a part applies to a sheet screen; it wins over the
// others.
template <class Screen>
inline constexpr bool isSheet = std::is_base_of_v<BottomSheetWithDragBarViewController, Screen>;

// The theme service of the screen's view model's bundle; qev::FatalError
// when the view model or its bundle is missing.
template <class Screen>
ThemeMananger& themeService(const Screen& screen) {
    return screen.requireViewModel().requireServices().themeService();
}

}  // namespace qev::part
