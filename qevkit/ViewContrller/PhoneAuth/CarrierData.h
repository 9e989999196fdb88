#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// One row of the carrier sheet: the carrier's code (which identifies it),
// its logo, its localised title and the row's selected flag, shared with
// the row's cell.
class CarrierData final : public IconTextSelection {
public:
    CarrierData(std::string code, std::optional<gfx::Image> icon, std::string text)
        : code_(std::move(code)), icon_(std::move(icon)), text_(std::move(text)) {}

    const std::string& code() const { return code_; }
    std::optional<gfx::Image> icon() const override { return icon_; }
    std::string text() const override { return text_; }
    ::rx::BehaviorRelay<bool> isSelected() const override { return isSelected_; }

private:
    std::string code_;
    std::optional<gfx::Image> icon_;
    std::string text_;
    ::rx::BehaviorRelay<bool> isSelected_{false};
};

// The carrier sheet's one section.
struct CarrierSectionData {
    using Item = std::shared_ptr<const CarrierData>;
    std::vector<Item> items;

    CarrierSectionData() = default;
    explicit CarrierSectionData(std::vector<Item> items) : items(std::move(items)) {}
    CarrierSectionData(const CarrierSectionData&, std::vector<Item> items) : items(std::move(items)) {}
};

}  // namespace qev
