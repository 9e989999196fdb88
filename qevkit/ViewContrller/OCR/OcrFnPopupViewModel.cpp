#include "ViewContrller/OCR/OcrFnPopupViewModel.h"

#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrFnPopupViewModel::OcrFnPopupViewModel() = default;
OcrFnPopupViewModel::~OcrFnPopupViewModel() = default;

void OcrFnPopupViewModel::servicesDidSet() {
    const auto& bundle = requireServices();
    disposeBag_.insert((bundle.themeService().rx().backgroundColor() | ::rx::map([](const gfx::Color& c) {
                            return std::optional<gfx::Color>(c);
                        })).bind(backgroundColor_));
}

}  // namespace qev
