/*
 * Forwards the theme service's language changes, and for the guide screen its background too, to
 * relays the controllers can follow. Each view model renews its bindings whenever its services are
 * set.
 */
#include "ViewContrller/Transfer/Guide/TransferGuideViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "ViewContrller/QEV/LanguageButton.h"
#include "rx/Map.h"

namespace qev {

TransferGuideViewModel::TransferGuideViewModel() : WithRelayTitle("한국 송금 이용 안내") {}
TransferGuideViewModel::~TransferGuideViewModel() = default;

std::vector<BarButtonItemData> TransferGuideViewModel::makeButtonDatas() {
    // A weak pointer, so the button's data does not keep the view model that makes it alive.
    return std::vector<BarButtonItemData>{languageButtonData(weak_from_this())};
}

void TransferGuideViewModel::servicesDidSet() {
    // Emptied before the null test, so clearing the services also ends the old bindings, and
    // setting them again does not deliver each change twice.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    auto& theme = services()->themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
    disposeBag_.insert(theme.rx().changedLaguage().bind(changedLanguage_));
}

TransferGuidePageViewModel::TransferGuidePageViewModel() = default;
TransferGuidePageViewModel::~TransferGuidePageViewModel() = default;

void TransferGuidePageViewModel::servicesDidSet() {
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    disposeBag_.insert(services()->themeService().rx().changedLaguage().bind(changedLanguage_));
}

}  // namespace qev
