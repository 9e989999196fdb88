#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/ThemeMananger.h"
#include "foundation/Text.h"
#include "rx/Map.h"

namespace qev {

const std::vector<BarButtonItemData>& InputBankAuthNumberViewModel::buttonDatas() {
    if (!buttonDatas_) {
        std::weak_ptr<InputBankAuthNumberViewModel> weak = weak_from_this();
        buttonDatas_ = std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
            if (auto self = weak.lock()) self->steps().accept(QEVStep::selectLanguage());
        })};
    }
    return *buttonDatas_;
}

void InputBankAuthNumberViewModel::servicesDidSet() {
    if (!services()) return;
    const auto& theme = services()->themeService();
    (theme.rx().backgroundColor() | ::rx::map([](const gfx::Color& c) { return std::optional<gfx::Color>(c); }))
        .bind(backgroundColor_)
        .disposed(disposeBag_);
    theme.rx().changedLaguage().bind(changedLanguage_).disposed(disposeBag_);

    (authString_.asObservable() | ::rx::map([](const std::optional<std::string>& code) {
         return code && foundation::Text::characterCount(*code) > 2;
     }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);
    // Next is consumed here and goes no further: nothing checks the code.
    tappedNextButton_.asObservable().subscribe([](const std::monostate&) {}).disposed(disposeBag_);
}

}  // namespace qev
