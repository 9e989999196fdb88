#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// A row of a picker sheet, made from one case of its table (`Table`:
// K::NationEnum or K::JobEnum): the case's code, icon and title, and a
// selected flag that starts false and is shared by every copy of the row
// (the cell, the view model and the table's sections see the same flag).
template <class Table>
class CddPickerData final : public IconTextSelection {
public:
    CddPickerData(std::string code, std::optional<gfx::Image> icon, std::string text)
        : code_(std::move(code)), icon_(std::move(icon)), text_(std::move(text)) {}

    const std::string& code() const { return code_; }
    std::optional<gfx::Image> icon() const override { return icon_; }
    std::string text() const override { return text_; }
    ::rx::BehaviorRelay<bool> isSelected() const override { return isSelected_; }

    // The table's case of this row (every row comes from a case).
    std::optional<Table> choice() const { return Table::fromRawValue(code_); }

private:
    std::string code_;
    std::optional<gfx::Image> icon_;
    std::string text_;
    ::rx::BehaviorRelay<bool> isSelected_{false};
};

// The one section of a picker's table.
template <class Table>
struct CddPickerSectionData {
    using Item = CddPickerData<Table>;

    std::vector<Item> items;

    explicit CddPickerSectionData(std::vector<Item> items) : items(std::move(items)) {}
    // A section holding only the new items.
    CddPickerSectionData(const CddPickerSectionData& /*original*/, std::vector<Item> items) : items(std::move(items)) {}
};

using NationData = CddPickerData<K::NationEnum>;
using NationSectionData = CddPickerSectionData<K::NationEnum>;
using JobData = CddPickerData<K::JobEnum>;
using JobSectionData = CddPickerSectionData<K::JobEnum>;

}  // namespace qev
