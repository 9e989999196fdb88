/*
 * Gives the serial-number sheet its fixed title and ties its background colour to the theme
 * service, with the subscription held in the view model's own bag.
 */
#include "ViewContrller/OCR/OcrFnPopupViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrFnPopupViewModel::OcrFnPopupViewModel() : WithTitle("일련번호 입력방법") {}
OcrFnPopupViewModel::~OcrFnPopupViewModel() = default;

void OcrFnPopupViewModel::servicesDidSet() {
    const auto& bundle = requireServices();
    disposeBag_.insert(bindThemeBackground(bundle.themeService(), backgroundColor()));
}

}  // namespace qev
