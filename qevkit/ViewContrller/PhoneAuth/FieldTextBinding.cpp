/*
 * Filters what the user types, corrects the field and passes the result on to a relay.
 */
#include "ViewContrller/PhoneAuth/FieldTextBinding.h"

#include <utility>

namespace qev::FieldText {

void keep(const ui::ControlProperty<std::optional<std::string>>& text,
          std::function<std::string(std::string_view)> kept,
          const ::rx::BehaviorRelay<std::optional<std::string>>& heard, ::rx::DisposeBag& bag) {
    text.asObservable()
        .subscribe([text, kept = std::move(kept), heard](const std::optional<std::string>& value) {
            if (!value) {
                heard.accept(value);
                return;
            }
            std::optional<std::string> shown = kept(*value);
            // The field is corrected before the relay is told, so a listener that looks at the
            // field finds the same text. If "12a" is kept as "12", both hold "12".
            if (*shown != *value) text.onNext(shown);
            heard.accept(shown);
        })
        .disposed(bag);
}

}  // namespace qev::FieldText
