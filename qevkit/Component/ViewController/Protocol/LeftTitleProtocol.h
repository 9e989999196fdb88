#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/ViewController/Protocol/TitleLabel.h"
#include "Define/UIFont.h"
#include "ui/Label.h"
#include "ui/LayoutGuide.h"

namespace qev {

// The large left title of a full screen: UIFont::B1_26, left-aligned, as many
// lines as it needs, 74 below the top of the safe area and 24 from the left,
// its right edge 150 inside the screen's. The text is the view model's
// `relayTitle` key, localised, shown with a line height of 1.16, again in
// the new language on every language change; the colour is the theme's sub
// colour one. Text and colour are bound when the label is added.
//
// Scroll variant (the screen has a BackgroundScrollViewProtocol): the label
// lies in the scroll background (not added when there is none), 74 below
// the content's top; the right edge still follows the screen's view.
// A label stored in `_titleLabel` before the view loads is used as it is.
//
// Mix into a screen (CRTP) whose view model adopts RelayTitleProtocol and
// whose bundle adopts HasThemeService. The actions hold the screen weakly.
template <class Screen>
class LeftTitleProtocol : public MiddleTitleBaseProtocol {
public:
    std::shared_ptr<ui::Label> _titleLabel;

    std::function<void()> addTitleView() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<LeftTitleProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            auto& theme = part::themeService(screen);
            if (!self._titleLabel) self._titleLabel = part::makeTitleLabel(UIFont::B1_26(), gfx::TextAlignment::left);
            if (auto container = part::contentContainer(screen)) container->addSubview(self._titleLabel);
            part::bindLeftTitle(self._titleLabel, viewModel.relayTitle(), theme, screen.disposeBag());
        });
    }

    std::function<void()> makeTitleConstraints() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& label = static_cast<LeftTitleProtocol&>(screen)._titleLabel;
            if (!label) return;
            const auto& view = screen.view();
            if constexpr (part::hasScrollBackground<Screen>) {
                if (auto superview = label->superview())
                    part::constrainTitle(label, superview->top(), 74, 24, view, 150);
            } else {
                part::constrainTitle(label, view->safeAreaLayoutGuide()->top(), 74, 24, label->superview(), 150);
            }
        });
    }
};

}  // namespace qev
