#pragma once

#include <vector>

#include "Component/ViewController/Base/ViewModel.h"
#include "Define/KAgreement.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/PhoneAuth/TermSectionData.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"

namespace qev {

// The questions page's view model: one dated, unfolded section per
// document item of its agreement (the marketing agreement's placeholder
// items for now), titled with the item's date and " 시행". The sections are
// built each time the services are set.
class TransferGuideForFAQViewModel final : public ServicesViewModel<TransferServices> {
public:
    TransferGuideForFAQViewModel();
    ~TransferGuideForFAQViewModel() override;

    const K::Agreement& agreement() const { return agreement_; }
    const ::rx::BehaviorRelay<std::vector<TermSectionData>>& sections() const { return sections_; }

protected:
    void servicesDidSet() override;

private:
    ::rx::DisposeBag disposeBag_;
    K::Agreement agreement_{K::Agreement::marketing};
    ::rx::BehaviorRelay<std::vector<TermSectionData>> sections_{std::vector<TermSectionData>{}};
};

}  // namespace qev
