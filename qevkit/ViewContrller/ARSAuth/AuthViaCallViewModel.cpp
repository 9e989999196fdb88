#include "ViewContrller/ARSAuth/AuthViaCallViewModel.h"

#include <utility>

#include "ViewContrller/ARSAuth/ARSAuthBindings.h"
#include "ViewContrller/PhoneAuth/LanguageButton.h"

namespace qev {

AuthViaCallViewModel::AuthViaCallViewModel(std::string authNumber) {
    authNumber_.accept(std::move(authNumber));
}

AuthViaCallViewModel::~AuthViaCallViewModel() = default;

const std::vector<BarButtonItemData>& AuthViaCallViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = languageButtonDatas(steps());
    return *buttonDatas_;
}

void AuthViaCallViewModel::servicesDidSet() {
    wire();
}

void AuthViaCallViewModel::wire() {
    const auto& services = requireServices();
    ThemeMananger& theme = services.themeService();
    bindCallNext(theme, backgroundColor_, changedLanguage_, tappedNextButton_, authNumber_, steps(), disposeBag_);
    bindCallClose(services.notiService(), tappedToClose_, steps(), disposeBag_);
}

}  // namespace qev
