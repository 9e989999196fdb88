#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Component/Views/Cell/WebViewCell.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// One document body of a dated, foldable section: its HTML and the relay
// into which the web-view row writes the rendered height (0 until then).
// Copies share the relay.
class TermItem final : public StringCellItem {
public:
    explicit TermItem(std::string contents) : contents_(std::move(contents)) {}

    std::string contents() const override { return contents_; }
    ::rx::BehaviorRelay<double> height() const override { return height_; }

private:
    std::string contents_;
    ::rx::BehaviorRelay<double> height_{0.0};
};

// One dated, foldable document section: its rows, its header title and
// whether it is unfolded. Copies share the fold relay and the items'
// height relays, so folding is seen by every holder of the section.
struct TermSectionData {
    using Item = TermItem;

    std::vector<TermItem> items;
    std::string title;
    ::rx::BehaviorRelay<bool> isExpanded{true};

    // A new section; unfolded unless a fold relay is given.
    TermSectionData(std::vector<TermItem> items, std::string title);
    TermSectionData(std::vector<TermItem> items, std::string title, ::rx::BehaviorRelay<bool> isExpanded);
    // `original` with its items replaced: the same title and the same fold
    // relay.
    TermSectionData(const TermSectionData& original, std::vector<TermItem> items);
};

}  // namespace qev
