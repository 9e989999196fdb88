#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/Views/Button/RoundButton.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"

namespace qev {

namespace part {

// A RoundButton with the "nextButton" transition identifier, UIFont::B3_17
// and corners of 25.
std::shared_ptr<RoundButton> makeNextButton();
// The theme's enabled or disabled button colour by the button's enabled
// state (at once, on every change of state or style), and the title: the
// localised `nextButtonTitle` key (no title when absent), read now and on
// every language change only.
void bindNextButton(const std::shared_ptr<RoundButton>& button,
                    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle, ThemeMananger& theme,
                    ::rx::DisposeBag& bag);
// 52 high, 24 from each side, its bottom 47 above the superview's bottom
// (on the logo strip), or on the keyboard's top while it shows.
void constrainNextButton(const std::shared_ptr<RoundButton>& button, ::rx::DisposeBag& bag);
// Each tap sends one event into `tapped`.
void bindNextButtonTaps(const std::shared_ptr<RoundButton>& button, const ::rx::PublishRelay<std::monostate>& tapped,
                        ::rx::DisposeBag& bag);

}  // namespace part

// The wide rounded Next button at the bottom of a screen (accessibility
// identifier "qev.next"), always in the screen's own view, floating above
// scrolling content. It is coloured by its enabled state (the screen
// decides that state), titled from the view model's `nextButtonTitle`
// (NextButtonProtocol; a new key shows at the next language change), rides
// the keyboard, and sends its taps into `tappedNextButton`.
// A button stored in `_nextButton` before the view loads keeps its own
// font, corners and transition identifier.
//
// Mix into a screen (CRTP) whose view model adopts NextButtonProtocol and
// whose bundle adopts HasThemeService. The add and layout actions are run
// at once and hold the screen; the tap action holds it weakly. No binding
// holds the screen.
template <class Screen>
class BottomNextButtonProtocol : public BottomNextButtonBaseProtocol {
public:
    std::shared_ptr<RoundButton> _nextButton;

    std::function<void()> addNextButton() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            auto& self = static_cast<BottomNextButtonProtocol&>(*screen);
            auto& viewModel = screen->requireViewModel();
            auto& theme = part::themeService(*screen);
            if (!self._nextButton) self._nextButton = part::makeNextButton();
            screen->view()->addSubview(self._nextButton);
            part::bindNextButton(self._nextButton, viewModel.nextButtonTitle(), theme, screen->disposeBag());
        };
    }

    std::function<void()> makeNextButtonConstraints() override {
        return [screen = part::strongScreen(part::screenOf<Screen>(*this))] {
            const auto& button = static_cast<BottomNextButtonProtocol&>(*screen)._nextButton;
            if (button && button->superview()) part::constrainNextButton(button, screen->disposeBag());
        };
    }

    std::function<void()> bindNextButtonAction() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            const auto& button = static_cast<BottomNextButtonProtocol&>(screen)._nextButton;
            if (!button) return;
            part::bindNextButtonTaps(button, screen.requireViewModel().tappedNextButton(), screen.disposeBag());
        });
    }
};

}  // namespace qev
