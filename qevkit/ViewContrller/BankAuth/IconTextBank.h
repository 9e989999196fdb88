#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Define/KBank.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"

namespace qev {

// One tile of the bank grid, a value: copies share the highlight relay, so
// the grid, its tile and the view model watch the same flag. Its identity
// is the bank's code, and two items are equal when their codes are: a bank
// that stays across a re-filter keeps its tile without a reload. Every item
// made with the initialiser starts with a relay of its own (false), so items
// built for different keywords never share a highlight.
class IconTextBank final : public IconTextSelection {
public:
    IconTextBank(std::optional<gfx::Image> icon, std::string text, std::string code);
    explicit IconTextBank(const K::Bank& bank);

    // The bank's logo is read when a tile first asks for it, once for the
    // item and its copies: the grid's first frame shows no tile, and a
    // scrolled grid shows half of them.
    std::optional<gfx::Image> icon() const override;
    std::string text() const override { return text_; }
    ::rx::BehaviorRelay<bool> isSelected() const override { return isSelected_; }
    const std::string& code() const { return code_; }
    const std::string& identity() const { return code_; }
    // The first bank of the table with this item's code.
    std::optional<K::Bank> bank() const;

    friend bool operator==(const IconTextBank& a, const IconTextBank& b) { return a.code_ == b.code_; }

    // The banks shown for a search keyword, in table order: all of them for
    // none or "", otherwise those whose title, or the initial consonants of
    // the title, contain the keyword as it stands (case-sensitive, not
    // trimmed; codes are not searched). Pure; any thread.
    static std::vector<K::Bank> banks(const std::optional<std::string>& keyword);
    // The same banks as new items, each with a new relay.
    static std::vector<IconTextBank> items(const std::optional<std::string>& keyword);

private:
    struct Icon;

    std::shared_ptr<Icon> icon_;
    std::string text_;
    std::string code_;
    ::rx::BehaviorRelay<bool> isSelected_{false};
};

// The grid's only section.
struct SelectedBankSectionData {
    using Item = IconTextBank;

    std::string identity() const { return identity_; }
    std::vector<IconTextBank> items;

    SelectedBankSectionData() = default;
    explicit SelectedBankSectionData(std::vector<IconTextBank> items) : items(std::move(items)) {}
    // Keeps `original`'s identity, takes the new items.
    SelectedBankSectionData(const SelectedBankSectionData& original, std::vector<IconTextBank> items)
        : items(std::move(items)), identity_(original.identity_) {}

private:
    std::string identity_ = "SelectedBankSectionData";
};

}  // namespace qev
