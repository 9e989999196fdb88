#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/KBank.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// One tile of the bank grid. Its identity is the bank's code, and two items
// are equal when their codes are: a bank that stays across a re-filter keeps
// its tile without a reload. Every item starts with a relay of its own
// (false), so items built for different keywords never share a highlight.
class IconTextBank final : public IconTextSelection {
public:
    IconTextBank(std::optional<gfx::Image> icon, std::string text, std::string code);
    explicit IconTextBank(const K::Bank& bank);

    std::optional<gfx::Image> icon() const override { return icon_; }
    std::string text() const override { return text_; }
    ::rx::BehaviorRelay<bool> isSelected() const override { return isSelected_; }
    const std::string& code() const { return code_; }
    const std::string& identity() const { return code_; }

    friend bool operator==(const IconTextBank& a, const IconTextBank& b) { return a.code_ == b.code_; }

    // The banks shown for a search keyword, in table order: all of them for
    // none or "", otherwise those whose title, or the initial consonants of
    // the title, contain the keyword as it stands (case-sensitive, not
    // trimmed; codes are not searched). Pure; any thread.
    static std::vector<K::Bank> banks(const std::optional<std::string>& keyword);
    // The same banks as new items, each with a new relay.
    static std::vector<std::shared_ptr<IconTextBank>> items(const std::optional<std::string>& keyword);

private:
    std::optional<gfx::Image> icon_;
    std::string text_;
    std::string code_;
    ::rx::BehaviorRelay<bool> isSelected_{false};
};

// The grid's only section.
struct SelectedBankSectionData {
    std::string identity = "SelectedBankSectionData";
    std::vector<std::shared_ptr<IconTextBank>> items;

    SelectedBankSectionData() = default;
    explicit SelectedBankSectionData(std::vector<std::shared_ptr<IconTextBank>> items) : items(std::move(items)) {}
    // Keeps `original`'s identity, takes the new items.
    SelectedBankSectionData(const SelectedBankSectionData& original, std::vector<std::shared_ptr<IconTextBank>> items)
        : identity(original.identity), items(std::move(items)) {}
};

}  // namespace qev
