#include "ViewContrller/CDD/CddNameAnounceViewModel.h"

#include "ViewContrller/CDD/DueDiligenceSupport.h"

namespace qev {

void CddNameAnounceViewModel::servicesDidSet() {
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    bindThemeBackground(services()->themeService(), backgroundColor_, disposeBag_);
}

}  // namespace qev
