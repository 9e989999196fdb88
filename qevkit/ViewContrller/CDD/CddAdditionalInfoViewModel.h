#pragma once

#include <variant>

#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/CDD/DueDiligenceScreenViewModel.h"

namespace qev {

// The additional-information form's view model: title, progress (one
// sixth), the Next title "저장 후 다음단계" and the themed background. The
// form keeps nothing: Next stays disabled and its taps, like the close
// button's, are read by nobody.
class CddAdditionalInfoViewModel final : public DueDiligenceScreenViewModel<CDDServices, CddAdditionalInfoViewModel> {
public:
    CddAdditionalInfoViewModel()
        : DueDiligenceScreenViewModel("추가 정보를\n입력해 주세요", 1.0f / 6.0f, "저장 후 다음단계") {}

    // Nothing feeds or reads them.
    const ::rx::PublishRelay<std::monostate>& tappedSelectCarrierField() const { return tappedSelectCarrierField_; }
    const ::rx::PublishRelay<std::monostate>& tappedBackgroundDimView() const { return tappedBackgroundDimView_; }

private:
    ::rx::PublishRelay<std::monostate> tappedSelectCarrierField_;
    ::rx::PublishRelay<std::monostate> tappedBackgroundDimView_;
};

}  // namespace qev
