#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/IndexPath.h"

namespace ui {

// A batch update that does not match what the data source says after it:
// wrong counts, an index out of range, the same index path deleted and
// reloaded. The message says which section and which numbers, in the
// platform's words.
class BatchUpdateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The insertions, deletions and reloads of one batch update of a table or
// collection view, and what they do to index paths.
//
// As on the platform, deletions and reloads name index paths as they were
// before the batch, insertions as they are after it, whatever the order of
// the calls; an item kept by the batch keeps its order among the kept items
// of its section. A reload is a deletion and an insertion at the same place.
class IndexPathUpdates {
public:
    void deleteSections(const std::vector<std::size_t>& sections);
    void insertSections(const std::vector<std::size_t>& sections);
    void reloadSections(const std::vector<std::size_t>& sections);
    void deleteItems(const std::vector<IndexPath>& paths);
    void insertItems(const std::vector<IndexPath>& paths);
    void reloadItems(const std::vector<IndexPath>& paths);
    bool empty() const;

    // Checks the batch against the item counts per section before and after
    // it and prepares the mapping. Throws BatchUpdateError; `itemNoun` is
    // "row" or "item", `viewNoun` "table view" or "collection view".
    void resolve(const std::vector<std::size_t>& before, const std::vector<std::size_t>& after,
                 const std::string& itemNoun, const std::string& viewNoun);

    // After resolve: where an old section went (nothing when deleted). A
    // reloaded section maps to its new place but all its items are new.
    std::optional<std::size_t> newSection(std::size_t oldSection) const;
    bool isSectionReloaded(std::size_t oldSection) const { return reloadedSections_.count(oldSection) != 0; }
    // Where an old item went; nothing when it (or its section) was deleted
    // or reloaded.
    std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
    // The new index path is not a kept item: inserted, reloaded, or in an
    // inserted or reloaded section.
    bool isNew(const IndexPath& path) const;

private:
    std::set<std::size_t> deletedSections_, insertedSections_, reloadedSections_;
    std::set<IndexPath> deletedItems_, insertedItems_, reloadedItems_;

    std::vector<std::optional<std::size_t>> sectionMap_;
    // Per old section: the new row of each old row (nothing: gone or reloaded).
    std::vector<std::vector<std::optional<std::size_t>>> itemMap_;
    // Per new section: which new rows are kept old ones.
    std::vector<std::vector<bool>> keptNew_;
};

}  // namespace ui
