#include "ViewContrller/OCR/Check/OcrCheckViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

OcrCheckViewModel::OcrCheckViewModel(std::string titleKey, float progress)
    : progress_(progress), relayTitle_(std::optional<std::string>(std::move(titleKey))) {}

OcrCheckViewModel::~OcrCheckViewModel() = default;

const std::vector<BarButtonItemData>& OcrCheckViewModel::buttonDatas() {
    if (!buttonDatas_) {
        std::weak_ptr<OcrCheckViewModel> weak = weak_from_this();
        buttonDatas_ = std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
            if (auto self = weak.lock()) self->steps().accept(QEVStep::eddPurposeIsRequired());
        })};
    }
    return *buttonDatas_;
}

void OcrCheckViewModel::servicesDidSet() {
    auto& theme = requireServices().themeService();
    disposeBag_.insert(bindThemeBackground(theme, backgroundColor_));
}

}  // namespace qev
