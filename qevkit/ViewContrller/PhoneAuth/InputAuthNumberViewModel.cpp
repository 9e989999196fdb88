/*
 * Connects the code screen's model to its services once they are set: theme and language changes
 * flow in, the entered code drives the Next flag, and a tap on Next opens a popup whose button
 * fires the re-request relay. The subscriptions go into one bag owned by the model.
 */
#include "ViewContrller/PhoneAuth/InputAuthNumberViewModel.h"

#include <utility>

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "Util/FieldText.h"
#include "ViewContrller/PhoneAuth/LanguageButton.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"

namespace qev {

// The float division matters: 1.0f / 6.0f gives about 0.167, where integer 1 / 6 would give 0.
InputAuthNumberViewModel::InputAuthNumberViewModel(std::string name, std::string rrnNumber, std::string sexNumber,
                                                   std::string phoneNumber, K::Carrier carrier)
    : WithProgress(1.0f / 6.0f),
      WithRelayTitle("Please enter the 6-digit verification code"),
      WithNextButton("인증하기"),
      name_(std::move(name)),
      rrnNumber_(std::move(rrnNumber)),
      sexNumber_(std::move(sexNumber)),
      phoneNumber_(std::move(phoneNumber)),
      carrier_(carrier) {}

InputAuthNumberViewModel::~InputAuthNumberViewModel() = default;

std::vector<BarButtonItemData> InputAuthNumberViewModel::makeButtonDatas() {
    return languageButtonDatas(steps());
}

void InputAuthNumberViewModel::servicesDidSet() {
    // Wiring waits for this call because wire() needs the services. Running it twice would add a
    // second set of subscriptions, and so two popups per tap.
    wire();
}

void InputAuthNumberViewModel::wire() {
    const auto& services = requireServices();
    ThemeMananger& theme = services.themeService();
    // Captured by reference in the Next subscription below, so the service must outlive that
    // subscription.
    NotiManager& noti = services.notiService();

    bindThemeBackground(theme, backgroundColor()).disposed(disposeBag_);
    (theme.rx().changedLaguage() | ::rx::map([](const std::string& code) { return std::optional<std::string>(code); }))
        .bind(changedLanguage_)
        .disposed(disposeBag_);

    (inputAuthNumber_.asObservable() |
     ::rx::map([](const std::optional<std::string>& code) { return FieldText::isDigits(code, 6); }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);

    (tappedNextButton().asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([&noti, again = rquireToNewAuthNumber_](Void) {
            // The closure holds its own copy of the relay instead of `this`, so a late press does
            // not reach through a destroyed model.
            noti.showAlert("인증번호를 재요청 해 주세요", std::string("인증번호 5회 오류"), std::nullopt, std::nullopt,
                           std::string("인증번호 재요청"), [again] { again.accept(Void{}); });
        })
        .disposed(disposeBag_);
}

}  // namespace qev
