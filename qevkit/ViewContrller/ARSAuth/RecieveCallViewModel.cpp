#include "ViewContrller/ARSAuth/RecieveCallViewModel.h"

#include <utility>

#include "ViewContrller/ARSAuth/ARSAuthBindings.h"
#include "ViewContrller/PhoneAuth/LanguageButton.h"

namespace qev {

RecieveCallViewModel::RecieveCallViewModel(std::string name, std::string phoneNumber)
    : name_(std::move(name)), phoneNumber_(std::move(phoneNumber)) {}

RecieveCallViewModel::~RecieveCallViewModel() = default;

const std::vector<BarButtonItemData>& RecieveCallViewModel::buttonDatas() {
    if (!buttonDatas_) buttonDatas_ = languageButtonDatas(steps());
    return *buttonDatas_;
}

void RecieveCallViewModel::servicesDidSet() {
    wire();
}

void RecieveCallViewModel::wire() {
    const auto& services = requireServices();
    ThemeMananger& theme = services.themeService();
    bindCallNext(theme, backgroundColor_, changedLanguage_, tappedNextButton_, authNumber_, steps(), disposeBag_);
    bindCallClose(services.notiService(), tappedToClose_, steps(), disposeBag_);
}

}  // namespace qev
