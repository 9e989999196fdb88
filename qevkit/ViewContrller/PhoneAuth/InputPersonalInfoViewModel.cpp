/*
 * Turns the values and taps of the personal-data form into a progress value, requests for the
 * carrier sheet and steps for the navigation flow. The relays feed the static checks and the
 * bindings made in wire, and the outcomes leave through the relay from steps(). A first valid
 * phone number and a tap on the carrier field both go through tappedSelectCarrierField_, so they
 * open the sheet by the same path.
 */
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewModel.h"

#include <utility>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"
#include "Util/FieldText.h"
#include "Util/Localize.h"
#include "Util/Validator.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoSteps.h"
#include "ViewContrller/PhoneAuth/LanguageButton.h"
#include "foundation/Text.h"
#include "rx/Filter.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Share.h"
#include "rx/Take.h"
#include "rx/WithLatestFrom.h"

namespace qev {

float InputPersonalInfoViewModel::progressOf(InputStep step) {
    // The enum's order sets the value: phoneNumber, at position 0, gives 1/6, and
    // confirmPersonalInfo, at position 4, gives 5/6, so this form leaves the bar short of full.
    return float(static_cast<int>(step) + 1) / 6.0f;
}

std::optional<bool> InputPersonalInfoViewModel::phoneCheck(const std::optional<std::string>& phoneNumber) {
    if (!phoneNumber) return std::nullopt;
    // Having no result is not a failure: compactMap in wire drops it, so a half-typed number
    // triggers nothing. "010 123 4567" has 12 characters and stops here; "010 1234 5678" has 13
    // and goes on.
    if (FieldText::count(phoneNumber) <= 12) return std::nullopt;
    // The pattern admits dashes; the number is its digits only.
    const auto number = foundation::Text::replacingOccurrences(*phoneNumber, " ", "");
    // The digit test comes first, so the validator sees "01012345678" for the spaced text, while
    // "010-1234-5678" keeps its dashes and gives false.
    return FieldText::isDigits(number, 1) && Validator::hp(number).isValid();
}

bool InputPersonalInfoViewModel::rrnCheck(const std::optional<std::string>& rrnNumber,
                                          const std::optional<std::string>& sexNumber) {
    // Only the shape is tested, not whether the digits form a real date: "999999" with "9" passes.
    return FieldText::isDigits(rrnNumber, 6) && FieldText::isDigits(sexNumber, 1);
}

// Progress starts at 1/6 and takes the value for inputStep_ once wire binds the two, because a
// behavior relay hands its current value to a new subscriber.
InputPersonalInfoViewModel::InputPersonalInfoViewModel()
    : WithProgress(progressOf(InputStep::phoneNumber)), WithRelayTitle(std::nullopt), WithNextButton("Simple next") {}
InputPersonalInfoViewModel::~InputPersonalInfoViewModel() = default;

std::vector<BarButtonItemData> InputPersonalInfoViewModel::makeButtonDatas() {
    return languageButtonDatas(steps());
}

// Wiring is meant to run once: wire adds to disposeBag_ without emptying it, so a second run would
// double the subscriptions.
void InputPersonalInfoViewModel::servicesDidSet() {
    wire();
}

void InputPersonalInfoViewModel::wire() {
    const auto& services = requireServices();
    UserManager& user = services.userService();
    ThemeMananger& theme = services.themeService();
    NotiManager& noti = services.notiService();
    const auto steps = this->steps();
    using ::rx::Observable;

    // 1, 2: theme.
    bindThemeBackground(theme, backgroundColor()).disposed(disposeBag_);
    (theme.rx().changedLaguage() | ::rx::map([](const std::string& code) { return std::optional<std::string>(code); }))
        .bind(changedLanguage_)
        .disposed(disposeBag_);

    // 3: the close confirmation; the answer depends on whether the user is
    // already verified.
    (tappedToClose().asObservable() | ::rx::withLatestFrom(user.rx().isAlreadyAuthenticated().asObservable()) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([&noti, steps](bool authenticated) {
            const auto title = String::localized(authenticated ? "Do you want to end the remittance?"
                                                               : "휴대폰 인증을 종료하시겠습니까?");
            // The answer comes later, so the closure keeps its own copy of the flag: the step then
            // matches the question that was asked, even if the user's state has changed meanwhile.
            noti.showAlert("", title, String::localized("Cancel"), String::localized("Close"), [steps, authenticated] {
                steps.accept(authenticated ? flow::Step(PhoneAuthStep::terminate())
                                           : flow::Step(PhoneAuthStep::dismiss()));
            });
        })
        .disposed(disposeBag_);

    // 4: progress follows the step.
    (inputStep_.asObservable() | ::rx::map(&InputPersonalInfoViewModel::progressOf))
        .bind(progress())
        .disposed(disposeBag_);

    // 5: the phone check; the first valid number asks for the carrier.
    auto phoneChecked =
        phoneNumber_.asObservable() | ::rx::compactMap(&InputPersonalInfoViewModel::phoneCheck) | ::rx::share();
    (phoneChecked | ::rx::filter([](bool ok) { return ok; }) | ::rx::take(1) | ::rx::map([](bool) { return Void{}; }))
        .bind(tappedSelectCarrierField_)
        .disposed(disposeBag_);

    // 6: the sheet steps.
    ::rx::merge(
        tappedSelectCarrierField_.asObservable() |
            ::rx::map([](Void) { return flow::Step(PhoneAuthStep::selectCarrier()); }),
        tappedBackgroundDimView_.asObservable() |
            ::rx::map([](Void) { return flow::Step(PhoneAuthStep::parentScreen()); }),
        carrier_.asObservable() | ::rx::filter([](const std::optional<K::Carrier>& c) { return c.has_value(); }) |
            ::rx::map([](const std::optional<K::Carrier>&) { return flow::Step(PhoneAuthStep::parentScreen()); }))
        .bind(steps)
        .disposed(disposeBag_);

    // 7-9: the carrier from the user state, and the step machine.
    bindInputSteps(*this, user, phoneChecked, disposeBag_);

    // 10: Next is available from the start.
    ::rx::just(true).bind(isAvailableToNext_).disposed(disposeBag_);

    // 11: Next carries what was entered.
    (tappedNextButton().asObservable() |
     ::rx::map([name = name_, rrn = rrnNumber_, sex = sexNumber_, phone = phoneNumber_, carrier = carrier_](Void) {
         // The captured relays are read at the tap, so the step carries the latest values. Unset
         // texts go as empty strings and an unset carrier as KT; "010 1234 5678" goes as
         // "01012345678".
         return flow::Step(PhoneAuthStep::inputAuthCode(
             name.value().value_or(""), rrn.value().value_or(""), sex.value().value_or(""),
             FieldText::digits(phone.value().value_or("")), carrier.value().value_or(K::Carrier::KT)));
     }))
        .bind(steps)
        .disposed(disposeBag_);
}

}  // namespace qev
