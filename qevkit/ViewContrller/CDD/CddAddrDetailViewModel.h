#pragma once

#include <optional>
#include <string>

#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "ViewContrller/CDD/DueDiligenceScreenViewModel.h"

namespace qev {

// The two texts of an address the detail screen shows.
struct CddAddress {
    std::string roadNm;
    std::string grndNm;
};

// The detail-address screen's view model: the address chosen on the
// search (handed over by the flow; the sample address when there is none),
// the title, full progress and the Next title "입력 완료". It emits no step
// of its own: Next, like the close button, has no reader.
class CddAddrDetailViewModel final : public DueDiligenceScreenViewModel<CDDServices, CddAddrDetailViewModel> {
public:
    // The fixed sample shown when no address was handed over.
    static CddAddress sampleAddress() { return CddAddress{"서울특별시 중구 세종대로 99", "서울특별시 중구 정동 5-1"}; }

    explicit CddAddrDetailViewModel(std::optional<CddAddress> address = std::nullopt)
        : DueDiligenceScreenViewModel("나머지 상세 주소를\n입력해 주세요", 1.0f, "입력 완료"),
          address_(address.value_or(sampleAddress())) {}

    const CddAddress& address() const { return address_; }

private:
    CddAddress address_;
};

}  // namespace qev
