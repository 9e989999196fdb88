#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/IndexPathUpdates.h"

namespace ui {

// What a list view knows of its data source's counts, and the batch updates
// that change them: nesting, recording, and the check that closes the
// outermost batch.
//
// The counts are asked once and kept until invalidated. A batch records
// its insertions, deletions and reloads; the outermost end asks the counts
// again and checks the batch against them. A batch that holds a reload of
// all data ends in that reload. A batch the counts disagree with throws
// BatchUpdateError after the view dropped what it shows and reloaded, so
// that it never shows what does not exist; one that agrees goes to the
// view to move what it shows.
//
// Main thread only, like the list views that own one.
class BatchUpdates {
public:
    // What the owning view does for its batches. Every hook is required.
    struct Hooks {
        // The item count of each section, asked of the data source.
        std::function<std::vector<std::size_t>()> askCounts;
        // The view's full reload (which calls `reloadRequested`).
        std::function<void()> reloadData;
        // Takes everything shown off the screen.
        std::function<void()> dropShown;
        // Moves what is shown to where a checked batch puts it.
        std::function<void(const IndexPathUpdates&)> apply;
    };

    // `itemNoun` ("row", "item") and `viewNoun` ("table view", "collection
    // view") word the errors.
    BatchUpdates(std::string itemNoun, std::string viewNoun, Hooks hooks);

    // The item count of each section, asked for when not known.
    const std::vector<std::size_t>& counts();
    // As last asked, without asking (empty before the first time).
    const std::vector<std::size_t>& knownCounts() const { return counts_; }
    std::size_t numberOfSections() { return counts().size(); }
    // 0 for a section that does not exist.
    std::size_t numberOfItems(std::size_t section);
    // Whether the index path names an existing item.
    bool contains(const IndexPath& indexPath);

    // For the view's full reload: the counts are asked again, and an open
    // batch ends in the reload instead of its own changes.
    void reloadRequested();

    // Nestable; the outermost `end` applies the batch. An `end` without a
    // `begin` does nothing.
    void begin();
    void end();
    // `updates` between begin and end. When it throws, the batch is dropped,
    // the view reloads and the exception goes on. `completion` runs on the
    // next main-queue turn with true.
    void perform(const std::function<void()>& updates, std::function<void(bool)> completion);
    // One change: into the open batch, else a batch of its own.
    void record(const std::function<void(IndexPathUpdates&)>& change);

private:
    void loadCounts();
    void closeBatch();

    std::string itemNoun_;
    std::string viewNoun_;
    Hooks hooks_;

    bool countsValid_ = false;
    std::vector<std::size_t> counts_;

    int depth_ = 0;
    bool reloadDuringBatch_ = false;
    IndexPathUpdates pending_;
    std::vector<std::size_t> countsBefore_;
};

}  // namespace ui
