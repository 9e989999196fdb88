#pragma once

#include <array>

#include "Manager/Navigation/Flow/EDDStep.h"
#include "ViewContrller/EDD/EddChoiceViewModel.h"
#include "foundation/Logger.h"

namespace qev {

// The source-of-funds screen's view model: the whole journey; Next (traced
// ">>>>>>>> GO NEXT") leads to the review-in-progress outcome.
class EDDSrcFundViewModel final : public EddChoiceViewModel<EDDSrcFundViewModel> {
public:
    static constexpr std::array<const char*, 4> optionTitles{"근로소득", "사업소득", "부동산소득(임대 및 양도)",
                                                             "연금소득"};
    static constexpr const char* titleKey = "자금출처를\n선택해 주세요";
    static constexpr float journeyProgress = 1.0f;
    static flow::Step nextStep() { return EDDStep::isProcessing(); }
    static void willGoNext() { foundation::Logger::shared().info(">>>>>>>> GO NEXT"); }
};

}  // namespace qev
