/*
 * Supplies the address to show, with its bar button and themed background.
 */
#include "ViewContrller/CDD/CddAddrDetailViewModel.h"

#include "ViewContrller/CDD/DueDiligenceSupport.h"

namespace qev {

CddAddress CddAddrDetailViewModel::sampleAddress() {
    return CddAddress{"서울특별시 중구 세종대로 110", "서울특별시 중구 태평로1가 31"};
}

// Only a missing address brings in the sample; one with empty texts is kept as it is.
CddAddrDetailViewModel::CddAddrDetailViewModel(std::optional<CddAddress> address)
    : address_(address.value_or(sampleAddress())) {}

CddAddrDetailViewModel::~CddAddrDetailViewModel() = default;

const std::vector<BarButtonItemData>& CddAddrDetailViewModel::buttonDatas() {
    // Made here, not in the constructor, where weak_from_this() would still be empty.
    if (!buttonDatas_) buttonDatas_ = std::vector<BarButtonItemData>{eddPurposeButtonData(weak_from_this())};
    return *buttonDatas_;
}

void CddAddrDetailViewModel::servicesDidSet() {
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    bindThemeBackground(services()->themeService(), backgroundColor_, disposeBag_);
}

}  // namespace qev
