/*
 * Binds the sheet's background to the theme when services arrive, dropping the previous binding
 * first.
 */
#include "ViewContrller/CDD/CddNameAnounceViewModel.h"

#include "ViewContrller/CDD/DueDiligenceSupport.h"

namespace qev {

void CddNameAnounceViewModel::servicesDidSet() {
    disposeBag_ = ::rx::DisposeBag();
    if (!services()) return;
    disposeBag_.insert(bindThemeBackground(services()->themeService(), backgroundColor()));
}

}  // namespace qev
