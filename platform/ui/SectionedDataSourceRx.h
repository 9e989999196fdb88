#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rx/Disposable.h"
#include "ui/IndexPath.h"

namespace ui {

// What the reactive data sources of tables and collections show: sections
// that carry their items.
//
//   struct TermSectionData {
//       using Item = TermItem;
//       std::vector<TermItem> items;
//       std::string title;
//   };
template <class S>
concept SectionModelType = requires(const S& s) {
    typename S::Item;
    { s.items } -> std::convertible_to<std::vector<typename S::Item>>;
};

// Sections an animated data source can tell apart from one list to the
// next: a section and each item have an identity (hashable, comparable),
// and items compare equal when they show the same.
template <class S>
concept AnimatableSectionModelType = SectionModelType<S> && requires(const S& s, const typename S::Item& item) {
    {s.identity()};
    {item.identity()};
    { item == item } -> std::convertible_to<bool>;
    std::hash<std::decay_t<decltype(s.identity())>>{}(s.identity());
    std::hash<std::decay_t<decltype(item.identity())>>{}(item.identity());
};

// The plain section: a model of any type and the items.
template <class Section, class ItemType>
struct SectionModel {
    using Item = ItemType;
    Section model;
    std::vector<ItemType> items;
};

// A section whose model gives its identity.
template <class Section, class ItemType>
struct AnimatableSectionModel {
    using Item = ItemType;
    Section model;
    std::vector<ItemType> items;
    auto identity() const { return model.identity(); }
};

// The model behind an index path, for `modelSelected`. Implemented by the
// reactive data sources.
class SectionedModelSource {
public:
    virtual ~SectionedModelSource() = default;
    // Throws std::out_of_range for an index path it does not hold.
    virtual std::any modelAt(const IndexPath& indexPath) const = 0;
};

// What changed from one list of sections to the next, in the terms of a
// batch update: deletions and reloads at old index paths, insertions at new
// ones. Kept items that changed place are a deletion and an insertion;
// kept items that compare unequal are reloaded. `reloadAll` is set when the
// lists cannot be compared (an identity used twice).
struct SectionedChanges {
    bool reloadAll = false;
    std::vector<std::size_t> deletedSections, insertedSections;
    std::vector<IndexPath> deletedItems, insertedItems, reloadedItems;
    bool empty() const {
        return !reloadAll && deletedSections.empty() && insertedSections.empty() && deletedItems.empty() &&
               insertedItems.empty() && reloadedItems.empty();
    }
};

namespace sectioned_detail {

// Marks the longest strictly increasing subsequence of `sequence`.
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence);

// Kept entries (old index, new index) in new order; those that keep their
// relative order stay, the others move. Returns which of them stay.
template <class Id>
bool matchByIdentity(const std::vector<Id>& before, const std::vector<Id>& after,
                     std::vector<std::pair<std::size_t, std::size_t>>& kept, std::vector<bool>& stays) {
    std::unordered_map<Id, std::size_t> oldIndex;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!oldIndex.emplace(before[i], i).second) return false;
    }
    std::unordered_map<Id, std::size_t> seen;
    for (std::size_t n = 0; n < after.size(); ++n) {
        if (!seen.emplace(after[n], n).second) return false;
        auto it = oldIndex.find(after[n]);
        if (it != oldIndex.end()) kept.push_back({it->second, n});
    }
    std::vector<std::size_t> olds;
    for (const auto& k : kept) olds.push_back(k.first);
    stays = longestIncreasing(olds);
    return true;
}

}  // namespace sectioned_detail

template <AnimatableSectionModelType S>
SectionedChanges sectionedDifferences(const std::vector<S>& before, const std::vector<S>& after) {
    SectionedChanges changes;
    using SectionId = std::decay_t<decltype(before.front().identity())>;
    using ItemId = std::decay_t<decltype(before.front().items.front().identity())>;
    std::vector<SectionId> oldIds, newIds;
    for (const auto& s : before) oldIds.push_back(s.identity());
    for (const auto& s : after) newIds.push_back(s.identity());
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    std::vector<bool> stays;
    if (!sectioned_detail::matchByIdentity(oldIds, newIds, kept, stays)) {
        changes.reloadAll = true;
        return changes;
    }
    std::vector<bool> oldStays(before.size(), false), newStays(after.size(), false);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!stays[k]) continue;
        oldStays[kept[k].first] = true;
        newStays[kept[k].second] = true;
    }
    for (std::size_t o = 0; o < before.size(); ++o) {
        if (!oldStays[o]) changes.deletedSections.push_back(o);
    }
    for (std::size_t n = 0; n < after.size(); ++n) {
        if (!newStays[n]) changes.insertedSections.push_back(n);
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!stays[k]) continue;
        auto [o, n] = kept[k];
        const auto& oldItems = before[o].items;
        const auto& newItems = after[n].items;
        std::vector<ItemId> oldItemIds, newItemIds;
        for (const auto& i : oldItems) oldItemIds.push_back(i.identity());
        for (const auto& i : newItems) newItemIds.push_back(i.identity());
        std::vector<std::pair<std::size_t, std::size_t>> keptItems;
        std::vector<bool> itemStays;
        if (!sectioned_detail::matchByIdentity(oldItemIds, newItemIds, keptItems, itemStays)) {
            changes = SectionedChanges{};
            changes.reloadAll = true;
            return changes;
        }
        std::vector<bool> oldItemStays(oldItems.size(), false), newItemStays(newItems.size(), false);
        for (std::size_t j = 0; j < keptItems.size(); ++j) {
            if (!itemStays[j]) continue;
            auto [oi, ni] = keptItems[j];
            oldItemStays[oi] = true;
            newItemStays[ni] = true;
            if (!(oldItems[oi] == newItems[ni])) changes.reloadedItems.push_back({oi, o});
        }
        for (std::size_t oi = 0; oi < oldItems.size(); ++oi) {
            if (!oldItemStays[oi]) changes.deletedItems.push_back({oi, o});
        }
        for (std::size_t ni = 0; ni < newItems.size(); ++ni) {
            if (!newItemStays[ni]) changes.insertedItems.push_back({ni, n});
        }
    }
    return changes;
}

namespace sectioned_detail {

// Ends a binding: the subscription, then (on the main queue) whatever undoes
// the binding on the view.
rx::Disposable bindingDisposable(rx::Disposable subscription, std::function<void()> unbind);

}  // namespace sectioned_detail

}  // namespace ui
