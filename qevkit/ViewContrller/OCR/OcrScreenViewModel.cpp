#include "ViewContrller/OCR/OcrScreenViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrScreenViewModel::OcrScreenViewModel(std::string titleKey)
    : relayTitle_(std::optional<std::string>(std::move(titleKey))) {}

OcrScreenViewModel::~OcrScreenViewModel() = default;

const std::vector<BarButtonItemData>& OcrScreenViewModel::buttonDatas() {
    if (!buttonDatas_) {
        std::weak_ptr<OcrScreenViewModel> weak = weak_from_this();
        buttonDatas_ = std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
            if (auto self = weak.lock()) self->steps().accept(QEVStep::eddPurposeIsRequired());
        })};
    }
    return *buttonDatas_;
}

void OcrScreenViewModel::servicesDidSet() {
    const auto& bundle = requireServices();
    disposeBag_.insert(bindThemeBackground(bundle.themeService(), backgroundColor_));
}

}  // namespace qev
