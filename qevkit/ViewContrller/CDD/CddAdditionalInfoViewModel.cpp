/*
 * Builds the form's bar button on first request and rebinds the background colour to the theme
 * whenever services are set.
 */
#include "ViewContrller/CDD/CddAdditionalInfoViewModel.h"

#include "ViewContrller/CDD/DueDiligenceSupport.h"

namespace qev {

CddAdditionalInfoViewModel::CddAdditionalInfoViewModel() = default;
CddAdditionalInfoViewModel::~CddAdditionalInfoViewModel() = default;

const std::vector<BarButtonItemData>& CddAdditionalInfoViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = std::vector<BarButtonItemData>{eddPurposeButtonData(weak_from_this())};
    return *buttonDatas_;
}

void CddAdditionalInfoViewModel::servicesDidSet() {
    // Emptied before the null check, so cleared services also end the old theme binding.
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    bindThemeBackground(services()->themeService(), backgroundColor_, disposeBag_);
}

}  // namespace qev
