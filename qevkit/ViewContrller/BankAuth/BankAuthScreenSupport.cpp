/*
 * Ties bank screen controls to relays. Text runs from the field through the digit filter into a
 * relay, and the enabled state runs from a relay to the button. Both subscriptions live in the
 * caller's bag.
 */
#include "ViewContrller/BankAuth/BankAuthScreenSupport.h"

#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "ViewContrller/BankAuth/BankAuthInput.h"
#include "rx/Take.h"
#include "ui/TextFieldRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

void keepDigits(const std::shared_ptr<LineInputTextField>& field, std::size_t maxDigits,
                const ::rx::BehaviorRelay<std::optional<std::string>>& kept, ::rx::DisposeBag& bag) {
    std::weak_ptr<LineInputTextField> weakField = field;
    field->rx()
        .text()
        .subscribe([weakField, maxDigits, kept](const std::optional<std::string>& text) {
            // An absent text is ignored, and the relay keeps its last value.
            if (!text) return;
            const std::string digits = BankAuthInput::keepingDigits(*text, maxDigits);
            auto f = weakField.lock();
            // Written back only when something was dropped. "12a" becomes "12"; should that change
            // be reported too, the second pass finds nothing to drop and stops.
            if (f && digits != *text) f->textField()->setText(digits);
            kept.accept(digits);
        })
        .disposed(bag);
}

void bindEnabled(const std::shared_ptr<ui::Button>& button, const ::rx::BehaviorRelay<bool>& enabled,
                 ::rx::DisposeBag& bag) {
    std::weak_ptr<ui::Button> weak = button;
    enabled.asObservable()
        .subscribe([weak](const bool& on) {
            if (auto b = weak.lock()) b->setEnabled(on);
        })
        .disposed(bag);
}

}  // namespace qev
