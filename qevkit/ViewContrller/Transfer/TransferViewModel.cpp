/*
 * Connects the remittance home screen's relays to the services and to navigation steps.
 * servicesDidSet() makes all the subscriptions and keeps them in one bag. Language changes from
 * the theme service pass through changedLanguage_, which renews the title here and also serves the
 * views that subscribe to it. A guide tap becomes a step directly, while a close tap first goes
 * through showCloseConfirmation().
 */
#include "ViewContrller/Transfer/TransferViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/Navigation/Flow/TransferStep.h"
#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "ViewContrller/QEV/LanguageButton.h"
#include "rx/Map.h"

namespace qev {

TransferViewModel::TransferViewModel() : WithRelayTitle("Please select a payment method") {}
TransferViewModel::~TransferViewModel() = default;

std::vector<BarButtonItemData> TransferViewModel::makeButtonDatas() {
    return std::vector<BarButtonItemData>{languageButtonData(weak_from_this())};
}

// Assigning a new bag ends the old subscriptions before others are made; otherwise one tap would
// be handled twice. With null services the view model stays unwired.
void TransferViewModel::servicesDidSet() {
    // A second bundle replaces the bindings of the first.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    auto& theme = services()->themeService();

    disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
    disposeBag_.insert(theme.rx().changedLaguage().bind(changedLanguage_));
    disposeBag_.insert((changedLanguage_.asObservable() | ::rx::map([](const std::string&) {
                            return std::optional<std::string>(String::localized("Please select a payment method"));
                        })).bind(relayTitle()));
    std::weak_ptr<TransferViewModel> weak = weak_from_this();
    disposeBag_.insert(tappedToClose().asObservable().subscribe([weak](const std::monostate&) {
        if (auto self = weak.lock()) self->showCloseConfirmation();
    }));
    disposeBag_.insert((tappedGuide_.asObservable() | ::rx::map([](const std::monostate&) {
                            return flow::Step(TransferStep::guide());
                        })).bind(steps()));
}

void TransferViewModel::showCloseConfirmation() {
    if (!services()) return;
    std::weak_ptr<TransferViewModel> weak = weak_from_this();
    // The alert may outlive the view model, so its callback holds a weak pointer and then emits no
    // step.
    services()->notiService().showAlert("", String::localized("Do you want to end the remittance?"),
                                        String::localized("Cancel"), String::localized("Close"), [weak] {
                                            if (auto self = weak.lock())
                                                self->steps().accept(TransferStep::terminate());
                                        });
}

}  // namespace qev
