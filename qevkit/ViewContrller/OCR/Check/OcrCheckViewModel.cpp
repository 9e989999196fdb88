/*
 * Feeds the check screens' shared parts with a title key, a progress value, one bar button and the
 * theme's background colour.
 */
#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrCheckViewModel::OcrCheckViewModel(std::string titleKey, float progress)
    : WithProgress(progress), WithRelayTitle(std::move(titleKey)) {}

OcrCheckViewModel::~OcrCheckViewModel() = default;

std::vector<BarButtonItemData> OcrCheckViewModel::makeButtonDatas() {
    // The view model keeps the button data, so a strong capture would form a cycle and neither
    // would be freed.
    std::weak_ptr<OcrCheckViewModel> weak = weak_from_this();
    return std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
        if (auto self = weak.lock()) self->steps().accept(QEVStep::eddPurposeIsRequired());
    })};
}

void OcrCheckViewModel::servicesDidSet() {
    auto& theme = requireServices().themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor()));
}

}  // namespace qev
