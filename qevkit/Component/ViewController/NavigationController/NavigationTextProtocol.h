#pragma once

#include <concepts>
#include <functional>
#include <memory>

#include "Component/ViewController/Base/NavigationBased.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Component/ViewController/NavigationController/NavigationBarTheme.h"
#include "Define/UIFont.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

namespace qev {

// A themed title in the navigation bar, as the screen's navigationSetting:
// a centred label of the view model's `title` in its `titleFont` (else
// UIFont::B3_17), sized to fit, coloured by the theme's sub colour one.
// Inside a navigation controller the label becomes the title view, the
// plain title "", and the bar follows the theme's background colour and
// sub colour one; outside, the label is shown nowhere.
//
// Mix into a screen (CRTP): `class S : public RxViewController,
// public ViewModelBased<S, VM>, public NavigationTextProtocol<S>`; the view
// model adopts TitleProtocol and its bundle HasThemeService. The action
// holds the screen (it is run at once by view-did-load and not kept).
template <class Screen>
class NavigationTextProtocol : public NavigationBased {
public:
    std::function<void()> navigationSetting() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            auto& viewModel = screen->requireViewModel();
            static_assert(std::derived_from<std::remove_cvref_t<decltype(viewModel)>, TitleProtocol>);
            auto& theme = part::themeService(*screen);
            auto label = ui::Label::make();
            label->setText(viewModel.title());
            label->setFont(viewModel.titleFont().value_or(UIFont::B3_17()));
            label->setTextAlignment(gfx::TextAlignment::center);
            label->sizeToFit();
            screen->disposeBag().insert(theme.rx().subColor1().subscribe(
                label, [](ui::Label& l, const gfx::Color& color) { l.setTextColor(color); }));
            if (bindNavigationBarTheme(*screen, theme, screen->disposeBag())) {
                screen->navigationItem()->setTitleView(label);
            }
        };
    }
};

// The bar's themed colours without a title, as the screen's
// navigationSetting: inside a navigation controller, the plain title ""
// and the bar following the theme's background colour and sub colour one.
template <class Screen>
class NavigationThemeProtocol : public NavigationBased {
public:
    std::function<void()> navigationSetting() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            bindNavigationBarTheme(*screen, part::themeService(*screen), screen->disposeBag());
        };
    }
};

}  // namespace qev
