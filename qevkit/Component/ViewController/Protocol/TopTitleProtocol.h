#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/ViewController/Protocol/TitleLabel.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"

namespace qev {

// A short centred title at the top edge of a sheet: the view model's fixed
// `title` (TitleProtocol) in UIFont::B3_17, centred, line height 1.16, set
// when the part makes the label; only the colour (the theme's sub colour
// one) follows the theme. 17 below the top of its superview, centred on
// it; as wide as its text.
//
// Scroll variant (BackgroundScrollViewProtocol, no screen uses it): the
// plain text is set again on every add (dropping the line height), in the
// scroll background (nowhere without one).
//
// Mix into a screen (CRTP) whose view model adopts TitleProtocol and whose
// bundle adopts HasThemeService. The actions hold the screen weakly.
template <class Screen>
class TopTitleProtocol : public MiddleTitleBaseProtocol {
public:
    std::shared_ptr<ui::Label> _titleLabel;

    std::function<void()> addTitleView() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<TopTitleProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            auto& theme = part::themeService(screen);
            if (!self._titleLabel) {
                self._titleLabel = part::makeTitleLabel(UIFont::B3_17(), gfx::TextAlignment::center);
                self._titleLabel->setAttributedText(part::titleText(viewModel.title()));
            }
            if constexpr (part::hasScrollBackground<Screen>) self._titleLabel->setText(viewModel.title());
            if (auto container = part::contentContainer(screen)) container->addSubview(self._titleLabel);
            part::bindTextColor(self._titleLabel, theme.rx().subColor1(), screen.disposeBag());
        });
    }

    std::function<void()> makeTitleConstraints() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& label = static_cast<TopTitleProtocol&>(screen)._titleLabel;
            if (!label || !label->superview()) return;
            label->makeConstraints([](ui::ConstraintMaker& make) {
                make.top.equalToSuperview().offset(17);
                make.centerX.equalToSuperview();
            });
        });
    }
};

}  // namespace qev
