/*
 * Turns search text into the grid's section and a highlighted tile into a navigation step. Setting
 * the services starts the theme wiring and the subscriptions to the keyword and the close button.
 * Each keyword builds fresh items that are appended to one growing list, and the highlight
 * subscriptions refer to them by position, so entries of that list must not be removed or
 * reordered.
 */
#include "ViewContrller/BankAuth/SelectBankViewModel.h"

#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Manager/NotiManager.h"
#include "Manager/ThemeMananger.h"
#include "Manager/UserManager.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/BankAuthViewModelWiring.h"
#include "rx/Filter.h"

namespace qev {

std::vector<BarButtonItemData> SelectBankViewModel::makeButtonDatas() {
    return BankAuthViewModelWiring::languageButton(steps());
}

// The model must already be owned by a shared_ptr here, because shared_from_this throws otherwise.
void SelectBankViewModel::servicesDidSet() {
    if (!services()) return;
    BankAuthViewModelWiring::bindTheme(services()->themeService(), backgroundColor(), changedLanguage_, disposeBag_);

    // The first keyword (none) arrives before the screen binds its grid: its
    // items are only watched. The grid fills with the field's first settled
    // text.
    auto first = std::make_shared<bool>(true);
    auto self = shared_from_this();
    searchKeyword_.asObservable()
        .subscribe(self,
                   [first](SelectBankViewModel& model, const std::optional<std::string>& keyword) {
                       auto items = IconTextBank::items(keyword);
                       // Watching comes before the hand-over below, which moves the items out of
                       // this vector.
                       model.watch(items);
                       if (*first) {
                           *first = false;
                           return;
                       }
                       model.sections_.accept({SelectedBankSectionData(std::move(items))});
                   })
        .disposed(disposeBag_);

    tappedToClose()
        .asObservable()
        .subscribe(self, [](SelectBankViewModel& model, const std::monostate&) { model.showCloseAlert(); })
        .disposed(disposeBag_);
}

void SelectBankViewModel::watch(const std::vector<IconTextBank>& items) {
    auto self = shared_from_this();
    for (const auto& item : items) {
        // The position is read before the push, so with 24 items watched the next one gets 24. An
        // index stays valid when the vector reallocates, which a reference would not.
        const std::size_t index = watched_.size();
        watched_.push_back(item);
        (item.isSelected().asObservable() | ::rx::filter([](const bool& on) { return on; }))
            .subscribe(self, [index](SelectBankViewModel& model, const bool&) { model.picked(index); })
            .disposed(disposeBag_);
    }
}

void SelectBankViewModel::picked(std::size_t index) {
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        // Switching a highlight off emits false, which the filter in watch drops, so this does not
        // call picked again.
        if (i != index && watched_[i].isSelected().value()) watched_[i].isSelected().accept(false);
    }
    // An item without a bank still clears the other highlights but sends no step.
    if (auto bank = watched_[index].bank()) steps().accept(BankAuthStep::inputAccountNumber(*bank));
}

void SelectBankViewModel::clearSelection() {
    for (const auto& item : watched_) {
        if (item.isSelected().value()) item.isSelected().accept(false);
    }
}

void SelectBankViewModel::showCloseAlert() {
    if (!services()) return;
    const bool verified = services()->userService().rx().isAlreadyAuthenticated().value();
    const std::string title = verified ? "Do you want to end the remittance?" : "휴대폰 인증을 종료하시겠습니까?";
    // Held weakly so that an open alert does not keep the model alive; if the model has gone, the
    // answer does nothing.
    std::weak_ptr<SelectBankViewModel> weak = weak_from_this();
    // Both answers end the journey the same way: the bank flow knows whether
    // its root was presented or stands in the host's window.
    services()->notiService().showAlert("", String::localized(title), String::localized("Cancel"),
                                        String::localized("Close"), [weak] {
                                            if (auto self = weak.lock()) self->steps().accept(BankAuthStep::dismiss());
                                        });
}

}  // namespace qev
