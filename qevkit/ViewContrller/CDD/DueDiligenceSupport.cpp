#include "ViewContrller/CDD/DueDiligenceSupport.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "rx/Map.h"

namespace qev {

BarButtonItemData eddPurposeButtonData(std::weak_ptr<flow::Stepper> viewModel) {
    return BarButtonItemData::named("Layer_1_2", [viewModel] {
        if (auto vm = viewModel.lock()) vm->steps().accept(QEVStep::eddPurposeIsRequired());
    });
}

void bindThemeBackground(ThemeMananger& theme, const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor,
                         ::rx::DisposeBag& bag) {
    bag.insert((theme.rx().backgroundColor() | ::rx::map([](const gfx::Color& c) {
                    return std::optional<gfx::Color>(c);
                })).bind(backgroundColor));
}

}  // namespace qev
