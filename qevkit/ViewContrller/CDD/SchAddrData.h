#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// One result row of the address search: its road-name and parcel-number
// texts and a selected flag, starting false, shared by every copy.
class SchAddrData final : public AddrSearchResult {
public:
    SchAddrData(std::string roadNm, std::string grndNm) : roadNm_(std::move(roadNm)), grndNm_(std::move(grndNm)) {}

    std::string roadNm() const override { return roadNm_; }
    std::string grndNm() const override { return grndNm_; }
    ::rx::BehaviorRelay<bool> isSelected() const override { return isSelected_; }

private:
    std::string roadNm_;
    std::string grndNm_;
    ::rx::BehaviorRelay<bool> isSelected_{false};
};

// The one section of the results.
struct SchAddrSectionData {
    using Item = SchAddrData;

    std::vector<SchAddrData> items;

    explicit SchAddrSectionData(std::vector<SchAddrData> items) : items(std::move(items)) {}
    // A section holding only the new items.
    SchAddrSectionData(const SchAddrSectionData& /*original*/, std::vector<SchAddrData> items)
        : items(std::move(items)) {}
};

}  // namespace qev
