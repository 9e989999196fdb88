#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Manager/ThemeMananger.h"
#include "rx/Map.h"

namespace qev {

const std::vector<BarButtonItemData>& InputAccountNumberViewModel::buttonDatas() {
    if (!buttonDatas_) {
        std::weak_ptr<InputAccountNumberViewModel> weak = weak_from_this();
        buttonDatas_ = std::vector<BarButtonItemData>{BarButtonItemData::named("Layer_1_2", [weak] {
            if (auto self = weak.lock()) self->steps().accept(QEVStep::selectLanguage());
        })};
    }
    return *buttonDatas_;
}

void InputAccountNumberViewModel::servicesDidSet() {
    if (!services()) return;
    const auto& theme = services()->themeService();
    (theme.rx().backgroundColor() | ::rx::map([](const gfx::Color& c) { return std::optional<gfx::Color>(c); }))
        .bind(backgroundColor_)
        .disposed(disposeBag_);
    theme.rx().changedLaguage().bind(changedLanguage_).disposed(disposeBag_);

    (inputAccountNumber_.asObservable() |
     ::rx::map([](const std::optional<std::string>& number) { return number && !number->empty(); }))
        .bind(isAvailableToNext_)
        .disposed(disposeBag_);

    auto self = shared_from_this();
    tappedNextButton_.asObservable()
        .subscribe(self,
                   [](InputAccountNumberViewModel& model, const std::monostate&) {
                       const auto number = model.inputAccountNumber_.value();
                       if (!number || number->empty()) return;
                       model.steps().accept(BankAuthStep::inputBankAuthNumber(model.bank_, *number));
                   })
        .disposed(disposeBag_);
}

}  // namespace qev
