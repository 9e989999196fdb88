#include "ViewContrller/Transfer/Guide/TransferGuideViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "ViewContrller/QEV/LanguageButton.h"
#include "rx/Map.h"

namespace qev {

TransferGuideViewModel::TransferGuideViewModel() = default;
TransferGuideViewModel::~TransferGuideViewModel() = default;

const std::vector<BarButtonItemData>& TransferGuideViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = std::vector<BarButtonItemData>{languageButtonData(weak_from_this())};
    return *buttonDatas_;
}

void TransferGuideViewModel::servicesDidSet() {
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    auto& theme = services()->themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor_));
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
