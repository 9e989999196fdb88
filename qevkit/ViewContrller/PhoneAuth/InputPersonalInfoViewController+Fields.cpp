#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Component/Views/TextField/TitleLineTextFieldRx.h"
#include "ViewContrller/PhoneAuth/FieldTextBinding.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "rx/Map.h"

// The form's fields bound to the view model, kept apart from the rest of the
// screen so that neither source takes GCC past 0.8 GB (docs/building.md).

namespace qev {

void InputPersonalInfoViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    phoneFormat_ = std::make_shared<PhoneFormat>(" ");

    // Each field keeps its digits only, cut to its size (the phone number
    // regrouped as if typed), and the view model hears what the field then
    // shows, so what Next carries is what the user sees.
    FieldText::keep(
        phoneNumberTextField_->rx().text(),
        [format = phoneFormat_](std::string_view text) { return FieldText::phoneText(*format, text, phoneLimit); },
        vm.phoneNumber(), bag);

    (vm.carrier().asObservable() | ::rx::map([](const std::optional<K::Carrier>& carrier) {
         return carrier ? std::optional<std::string>(carrier->title()) : std::nullopt;
     }))
        .bind(selectCarrierField_->rx().text())
        .disposed(bag);

    FieldText::keep(
        RRNTextField_->rx().text(), [](std::string_view text) { return FieldText::digits(text, rrnLimit); },
        vm.rrnNumber(), bag);
    FieldText::keep(
        sexNumberTextField_->rx().text(), [](std::string_view text) { return FieldText::digits(text, sexLimit); },
        vm.sexNumber(), bag);
    nameTextField_->rx().text().bind(vm.name()).disposed(bag);
}

}  // namespace qev
