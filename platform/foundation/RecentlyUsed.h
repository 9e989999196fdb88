#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace foundation {

// The entries used last, newest first, within a number of entries and a
// budget of their weights (bytes, pixels): what a cache of recent results
// keeps. Not locked: its owner guards it.
template <class Entry>
class RecentlyUsed {
public:
    using Weight = std::size_t (*)(const Entry&);

    // Without a weight, only the number of entries bounds what is kept.
    explicit RecentlyUsed(std::size_t count, std::size_t budget = std::numeric_limits<std::size_t>::max(),
                          Weight weight = nullptr)
        : count_(count), budget_(budget), weight_(weight) {}

    // The newest entry `match` accepts, made the newest; null when none.
    template <class Match>
    Entry* find(Match&& match) {
        auto it = std::find_if(entries_.begin(), entries_.end(), match);
        if (it == entries_.end()) return nullptr;
        std::rotate(entries_.begin(), it, it + 1);
        return &entries_.front();
    }

    // Every entry, newest first.
    const std::vector<Entry>& entries() const { return entries_; }

    // Kept as the newest; the oldest go past the number or the budget. An
    // entry that alone outweighs the budget is not kept.
    void keep(Entry entry) {
        if (weightOf(entry) > budget_) return;
        entries_.insert(entries_.begin(), std::move(entry));
        std::size_t total = 0;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            total += weightOf(*it);
            if (total > budget_ || std::size_t(it - entries_.begin()) >= count_) {
                entries_.erase(it, entries_.end());
                break;
            }
        }
    }

private:
    std::size_t weightOf(const Entry& entry) const { return weight_ ? weight_(entry) : 0; }

    std::size_t count_;
    std::size_t budget_;
    Weight weight_;
    std::vector<Entry> entries_;
};

}  // namespace foundation
