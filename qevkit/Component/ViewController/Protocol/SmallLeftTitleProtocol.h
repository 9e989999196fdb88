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

// A left title smaller than the screen title, with the view model's fixed
// `title` (TitleProtocol), neither localised nor following the language;
// the colour follows the theme's sub colour one.
//
// Sheet variant (a BottomSheetWithDragBarViewController): UIFont::B2_20,
// the plain text set on every add, 48 below the top of the sheet's view
// and 24 from its left. A label stored before the view loads keeps its
// style and gets the text and the colour.
//
// Full-screen variants (no screen uses them): UIFont::B1_26 with a line
// height of 1.16, text set only when the part makes the label, always in
// the screen's root view; plain: 74 below the safe-area top, scroll
// (BackgroundScrollViewProtocol): 48 below the root view's top; 24 from the
// left, no right edge.
//
// Mix into a screen (CRTP) whose view model adopts TitleProtocol and whose
// bundle adopts HasThemeService. The actions hold the screen weakly.
template <class Screen>
class SmallLeftTitleProtocol : public MiddleTitleBaseProtocol {
public:
    std::shared_ptr<ui::Label> _titleLabel;

    std::function<void()> addTitleView() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<SmallLeftTitleProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            auto& theme = part::themeService(screen);
            if constexpr (part::isSheet<Screen>) {
                if (!self._titleLabel)
                    self._titleLabel = part::makeTitleLabel(UIFont::B2_20(), gfx::TextAlignment::left);
                self._titleLabel->setText(viewModel.title());
            } else if (!self._titleLabel) {
                self._titleLabel = part::makeTitleLabel(UIFont::B1_26(), gfx::TextAlignment::left);
                self._titleLabel->setAttributedText(part::titleText(viewModel.title()));
            }
            screen.view()->addSubview(self._titleLabel);
            part::bindTextColor(self._titleLabel, theme.rx().subColor1(), screen.disposeBag());
        });
    }

    std::function<void()> makeTitleConstraints() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& label = static_cast<SmallLeftTitleProtocol&>(screen)._titleLabel;
            if (!label) return;
            const auto& view = screen.view();
            if constexpr (part::isSheet<Screen> || part::hasScrollBackground<Screen>) {
                part::constrainTitle(label, view->top(), 48, 24);
            } else {
                part::constrainTitle(label, view->safeAreaLayoutGuide()->top(), 74, 24);
            }
        });
    }
};

}  // namespace qev
