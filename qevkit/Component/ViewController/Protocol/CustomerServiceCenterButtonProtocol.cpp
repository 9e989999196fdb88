/*
 * Equips the customer-service button in separate steps for marking, binding and layout. Taps
 * travel from the button to the step relay and language codes from the theme to the button. Both
 * subscriptions are held by the dispose bag passed in.
 */
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"

#include <optional>
#include <string>
#include <variant>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/Views/Button/CustomerServiceCenterButtonRx.h"
#include "Define/K.h"
#include "rx/Map.h"
#include "ui/ConstraintMaker.h"

namespace qev::part {

void markCustomerServiceButton(CustomerServiceCenterButton& button) {
    button.setTransitionIdentifier(std::string(K::HeroID::customerCenterButton));
    button.setAccessibilityIdentifier("qev.customerService");
}

void bindCustomerServiceButton(const std::shared_ptr<CustomerServiceCenterButton>& button,
                               const ::rx::PublishRelay<flow::Step>& steps, ThemeMananger& theme,
                               ::rx::DisposeBag& bag) {
    auto reactive = button->rx();
    bag.insert((reactive.tap() | ::rx::map([](const std::monostate&) {
                    return flow::Step(QEVStep::customerService());
                })).bind(steps));
    // The map only wraps the code: the theme emits plain strings, while the button's input is fed
    // optionals.
    bag.insert((theme.rx().changedLaguage() | ::rx::map([](const std::string& code) {
                    return std::optional<std::string>(code);
                })).bind(reactive.changedLanguage()));
}

void constrainCustomerServiceButton(const std::shared_ptr<CustomerServiceCenterButton>& button,
                                    const ui::LayoutYAxisAnchor& top, const std::shared_ptr<ui::View>& rightOf) {
    button->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(top).offset(74);
        make.height.equalTo(28);
        // 93 wide, or as wide as a longer caption needs (the caption's
        // compression resistance outweighs this width).
        make.width.greaterThanOrEqualTo(93);
        make.width.equalTo(93).priority(ui::LayoutPriority::defaultLow);
        // No left edge is set, so a wider caption grows leftwards: in a view 390 wide the right
        // edge is at 366 and, at 93 wide, the left at 273.
        make.right.equalTo(rightOf->right()).offset(-24);
    });
}

}  // namespace qev::part
