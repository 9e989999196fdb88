#include "ViewContrller/OCR/OcrFnPopupViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrFnPopupViewModel::OcrFnPopupViewModel() = default;
OcrFnPopupViewModel::~OcrFnPopupViewModel() = default;

void OcrFnPopupViewModel::servicesDidSet() {
    const auto& bundle = requireServices();
    disposeBag_.insert(bindThemeBackground(bundle.themeService(), backgroundColor_));
}

}  // namespace qev
