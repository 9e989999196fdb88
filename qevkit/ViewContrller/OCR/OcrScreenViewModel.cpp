/*
 * Supplies the shared start values, bar button and theme binding of the capture screens' view
 * models.
 */
#include "ViewContrller/OCR/OcrScreenViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrScreenViewModel::OcrScreenViewModel(std::string titleKey)
    : WithProgress(0.5f), WithRelayTitle(std::move(titleKey)) {}

OcrScreenViewModel::~OcrScreenViewModel() = default;

std::vector<BarButtonItemData> OcrScreenViewModel::makeButtonDatas() {
    // weak_from_this is empty until a shared_ptr owns the view model, so buttons made in a
    // constructor would do nothing when tapped. Holding it weakly also keeps the button from
    // prolonging its life.
    std::weak_ptr<OcrScreenViewModel> weak = weak_from_this();
    return std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
        if (auto self = weak.lock()) self->steps().accept(QEVStep::eddPurposeIsRequired());
    })};
}

void OcrScreenViewModel::servicesDidSet() {
    const auto& bundle = requireServices();
    disposeBag_.insert(bindThemeBackground(bundle.themeService(), backgroundColor()));
}

}  // namespace qev
