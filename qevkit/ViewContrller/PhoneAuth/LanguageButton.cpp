/*
 * Builds a one-item button list whose tap sends the language-selection step through a captured
 * copy of the relay.
 */
#include "ViewContrller/PhoneAuth/LanguageButton.h"

#include "Component/ViewController/Base/QEVStep.h"

namespace qev {

std::vector<BarButtonItemData> languageButtonDatas(const ::rx::PublishRelay<flow::Step>& steps) {
    return {BarButtonItemData::named("Layer_1_2", [steps] { steps.accept(QEVStep::selectLanguage()); })};
}

}  // namespace qev
