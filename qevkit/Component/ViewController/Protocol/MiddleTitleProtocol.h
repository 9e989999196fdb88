#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/ViewController/Protocol/TitleLabel.h"
#include "ui/Label.h"
#include "ui/LayoutGuide.h"

namespace qev {

// A two-line title (no screen adopts it): the view model's `title` over its
// `subTitle` (TitleWithSubTitleProtocol), read once, each line in its own
// font and theme colour, 8 points between the lines; the text is rebuilt
// 10 ms after the colours settle, so it first shows about 10 ms after the
// part was added. 20 below the safe-area top (scroll variant: the scroll
// content's top), 16 from the left.
//
// Mix into a screen (CRTP) whose view model adopts TitleWithSubTitleProtocol
// and whose bundle adopts HasThemeService. The actions are run at once and
// hold the screen; the text binding holds only the label.
template <class Screen>
class MiddleTitleProtocol : public MiddleTitleBaseProtocol {
public:
    std::shared_ptr<ui::Label> _titleLabel;

    std::function<void()> addTitleView() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            auto& self = static_cast<MiddleTitleProtocol&>(*screen);
            auto& viewModel = screen->requireViewModel();
            auto& theme = part::themeService(*screen);
            if (!self._titleLabel) {
                self._titleLabel = ui::Label::make();
                self._titleLabel->setNumberOfLines(0);
            }
            if (auto container = part::contentContainer(*screen)) container->addSubview(self._titleLabel);
            part::bindMiddleTitle(self._titleLabel, viewModel.title(), viewModel.subTitle(), theme,
                                  screen->disposeBag());
        };
    }

    std::function<void()> makeTitleConstraints() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            auto& label = static_cast<MiddleTitleProtocol&>(*screen)._titleLabel;
            if (!label) return;
            if constexpr (part::hasScrollBackground<Screen>) {
                if (auto superview = label->superview()) part::constrainTitle(label, superview->top(), 20, 16);
            } else {
                part::constrainTitle(label, screen->view()->safeAreaLayoutGuide()->top(), 20, 16);
            }
        };
    }
};

}  // namespace qev
