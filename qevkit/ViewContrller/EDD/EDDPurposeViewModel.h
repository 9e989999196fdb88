#pragma once

#include <array>

#include "Manager/Navigation/Flow/EDDStep.h"
#include "ViewContrller/EDD/EddChoiceViewModel.h"

namespace qev {

// The transaction-purpose screen's view model: half the journey; Next asks
// for the source-of-funds screen.
class EDDPurposeViewModel final : public EddChoiceViewModel<EDDPurposeViewModel> {
public:
    static constexpr std::array<const char*, 4> optionTitles{"해외송금", "해외결제 + 국내결제", "해외결제", "국내결제"};
    static constexpr const char* titleKey = "거래목적을\n선택해 주세요";
    static constexpr float journeyProgress = 0.5f;
    static flow::Step nextStep() { return EDDStep::sourceSelect(); }
    static void willGoNext() {}
};

}  // namespace qev
