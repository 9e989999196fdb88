/*
 * Connects button taps to the navigation steps of the ARS screens, along with theme colour and
 * language changes. Each function only sets up subscriptions and leaves them in the caller's bag,
 * so the wiring lasts as long as that bag. Next emits its step straight away, whereas close emits
 * one only from the alert's Close button.
 */
#include "ViewContrller/ARSAuth/ARSAuthBindings.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/Navigation/Flow/ARSAuthStep.h"
#include "Util/Localize.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/WithLatestFrom.h"

namespace qev {

// A tap carries no number itself: it picks up the latest one held by authNumber. The filter drops
// a missing or empty number, and the map after it relies on that when it dereferences the
// optional.
void bindCallNext(ThemeMananger& theme, const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor,
                  const ::rx::PublishRelay<std::string>& changedLanguage,
                  const ::rx::PublishRelay<std::monostate>& tappedNextButton,
                  const ::rx::BehaviorRelay<std::optional<std::string>>& authNumber,
                  const ::rx::PublishRelay<flow::Step>& steps, ::rx::DisposeBag& bag) {
    bindThemeBackground(theme, backgroundColor).disposed(bag);
    theme.rx().changedLaguage().bind(changedLanguage).disposed(bag);
    (tappedNextButton.asObservable() | ::rx::withLatestFrom(authNumber.asObservable()) |
     ::rx::filter([](const std::optional<std::string>& number) { return number && !number->empty(); }) |
     ::rx::map([](const std::optional<std::string>& number) { return flow::Step(ARSAuthStep::authViaCall(*number)); }))
        .bind(steps)
        .disposed(bag);
}

void bindCallClose(NotiManager& noti, const ::rx::PublishRelay<std::monostate>& tappedToClose,
                   const ::rx::PublishRelay<flow::Step>& steps, ::rx::DisposeBag& bag) {
    (tappedToClose.asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([&noti, steps](std::monostate) {
            // The relay is captured by copy because Close may be tapped long after this function
            // has returned.
            noti.showAlert("", String::localized("휴대폰 인증을 종료하시겠습니까?"), String::localized("Cancel"),
                           String::localized("Close"), [steps] { steps.accept(ARSAuthStep::dismiss()); });
        })
        .disposed(bag);
}

}  // namespace qev
