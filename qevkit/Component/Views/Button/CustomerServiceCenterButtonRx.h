#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Component/Views/Button/CustomerServiceCenterButton.h"
#include "rx/Observable.h"
#include "rx/PublishRelay.h"

namespace qev {

// The customer-service button's reactive wrappers.
class CustomerServiceCenterButtonReactive {
public:
    explicit CustomerServiceCenterButtonReactive(const std::shared_ptr<CustomerServiceCenterButton>& button)
        : button_(button), changedLanguage_(button->_changedLanguage) {}

    // One value per tap recognised on the button; its recogniser never
    // recognises together with another.
    ::rx::Observable<std::monostate> tap() const;
    // The language-change input itself: bind the theme service's language
    // stream into it. Every value, none included, re-localises the caption.
    const ::rx::PublishRelay<std::optional<std::string>>& changedLanguage() const { return changedLanguage_; }

private:
    std::weak_ptr<CustomerServiceCenterButton> button_;
    ::rx::PublishRelay<std::optional<std::string>> changedLanguage_;
};

}  // namespace qev
