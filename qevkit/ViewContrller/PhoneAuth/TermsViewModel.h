#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Component/ViewController/Base/ViewModelProtocols.h"
#include "Define/KAgreement.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/PhoneAuth/TermSectionData.h"
#include "flow/Stepper.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"

namespace qev {

// The documents of one agreement: one dated, foldable section per version,
// titled with the day the version takes effect ("2025년 01월 07일 시행").
class TermsViewModel : public ServicesViewModel<PhoneAuthServices>,
                       public flow::Stepper,
                       public WithThemeBackground,
                       public WithTitle,
                       public std::enable_shared_from_this<TermsViewModel> {
public:
    explicit TermsViewModel(K::Agreement agreement);
    ~TermsViewModel() override;

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }
    const K::Agreement& agreement() const { return agreement_; }
    const ::rx::BehaviorRelay<std::vector<TermSectionData>>& sections() const { return sections_; }

    // The sections of `items`, in their order.
    static std::vector<TermSectionData> sectionsOf(const std::vector<K::Agreement::Item>& items);

protected:
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    K::Agreement agreement_;
    ::rx::BehaviorRelay<std::vector<TermSectionData>> sections_{{}};
};

}  // namespace qev
