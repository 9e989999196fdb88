#pragma once

#include <functional>
#include <memory>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Base/PartSupport.h"
#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "flow/Step.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "ui/LayoutGuide.h"

namespace qev {

namespace part {

// Marks the button ("customerCenterButton" transition identifier,
// "qev.customerService" accessibility identifier).
void markCustomerServiceButton(CustomerServiceCenterButton& button);
// Each tap emits QEVStep::customerService on `steps`; each language change
// re-labels the button.
void bindCustomerServiceButton(const std::shared_ptr<CustomerServiceCenterButton>& button,
                               const ::rx::PublishRelay<flow::Step>& steps, ThemeMananger& theme,
                               ::rx::DisposeBag& bag);
// 93 by 28, `top` + 74, its right edge 24 inside `rightOf`'s.
void constrainCustomerServiceButton(const std::shared_ptr<CustomerServiceCenterButton>& button,
                                    const ui::LayoutYAxisAnchor& top, const std::shared_ptr<ui::View>& rightOf);

}  // namespace part

// The customer-centre shortcut at the top right of a journey screen, on the
// title's line: 74 below the top of the safe area, 93 by 28, 24 from the
// right. A tap asks the flow for customer service (QEVStep::customerService
// on the view model's `steps`; the view model's `tapped` is not used); the
// label follows the language.
//
// Scroll variant (BackgroundScrollViewProtocol): the button lies in the
// scroll background and scrolls with the content (74 below its top);
// without a scroll background it is kept but not shown or bound.
// A button stored in `_serviceButton` before the view loads stays as made.
//
// Mix into a screen (CRTP) whose view model adopts
// CustomerServiceCenterProtocol and is a flow::Stepper, with a bundle
// adopting HasThemeService. The actions hold the screen weakly.
template <class Screen>
class CustomerServiceCenterButtonProtocol : public CustomerServiceCenterButtonBaseProtocol {
public:
    std::shared_ptr<CustomerServiceCenterButton> _serviceButton;

    std::function<void()> addCustomerServiceCenter() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            auto& self = static_cast<CustomerServiceCenterButtonProtocol&>(screen);
            auto& viewModel = screen.requireViewModel();
            auto& theme = part::themeService(screen);
            if (!self._serviceButton) self._serviceButton = CustomerServiceCenterButton::make();
            part::markCustomerServiceButton(*self._serviceButton);
            auto container = part::contentContainer(screen);
            if (!container) return;
            container->addSubview(self._serviceButton);
            part::bindCustomerServiceButton(self._serviceButton, viewModel.steps(), theme, screen.disposeBag());
        });
    }

    std::function<void()> makeCustomerServiceCenterConstraints() override {
        return part::whileAlive(part::screenOf<Screen>(*this), [](Screen& screen) {
            const auto& button = static_cast<CustomerServiceCenterButtonProtocol&>(screen)._serviceButton;
            if (!button || !button->superview()) return;
            const auto& view = screen.view();
            if constexpr (part::hasScrollBackground<Screen>) {
                if (!screen._backgroundScrollView) return;
                part::constrainCustomerServiceButton(button, screen._backgroundScrollView->top(), view);
            } else {
                part::constrainCustomerServiceButton(button, view->safeAreaLayoutGuide()->top(), view);
            }
        });
    }
};

}  // namespace qev
