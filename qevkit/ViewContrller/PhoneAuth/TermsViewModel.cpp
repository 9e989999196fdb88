/*
 * Turns an agreement's items into sections once the services are set, and publishes them through
 * the relay that the screen's table and fold bindings read. Each item becomes one section with a
 * single row.
 */
#include "ViewContrller/PhoneAuth/TermsViewModel.h"

#include "Component/ViewController/Base/ThemeBackgroundBinding.h"
#include "Manager/ThemeMananger.h"
#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"
#include "rx/Just.h"
#include "rx/Map.h"

namespace qev {

// The title is shown as it stands in every language.
TermsViewModel::TermsViewModel(K::Agreement agreement) : WithTitle("약관상세"), agreement_(agreement) {}
TermsViewModel::~TermsViewModel() = default;

std::vector<TermSectionData> TermsViewModel::sectionsOf(const std::vector<K::Agreement::Item>& items) {
    std::vector<TermSectionData> sections;
    for (const auto& item : items) {
        const auto date = TermDateFormatterTransform().transformToJSON(item.date());
        // When the transform gives no date the section is still added, and its title is only the
        // suffix with its leading space.
        sections.emplace_back(std::vector<TermItem>{TermItem(item.contents())}, date.value_or("") + " 시행");
    }
    return sections;
}

void TermsViewModel::servicesDidSet() {
    const auto& services = requireServices();
    bindThemeBackground(services.themeService(), backgroundColor()).disposed(disposeBag_);
    ::rx::just(sectionsOf(agreement_.items())).bind(sections_).disposed(disposeBag_);
}

}  // namespace qev
