/*
 * Turns each agreement item into a section with a single row, and publishes the finished list in
 * one accept(), so subscribers do not see it half built.
 */
#include "ViewContrller/Transfer/Guide/TransferGuideForFAQViewModel.h"

#include "Util/TermDateFormatterTransform/TermDateFormatterTransform.h"

namespace qev {

TransferGuideForFAQViewModel::TransferGuideForFAQViewModel() = default;
TransferGuideForFAQViewModel::~TransferGuideForFAQViewModel() = default;

void TransferGuideForFAQViewModel::servicesDidSet() {
    std::vector<TermSectionData> built;
    for (const auto& item : agreement_.items()) {
        TermDateFormatterTransform transform;
        // An item whose date yields no text is titled with the suffix alone.
        std::string title = transform.transformToJSON(item.date()).value_or("") + " 시행";
        built.emplace_back(std::vector<TermItem>{TermItem(item.contents())}, std::move(title));
    }
    sections_.accept(built);
}

}  // namespace qev
