/*
 * Gathers the changes of nested batches and, at the outermost end, checks them against counts
 * asked afresh from the data source. begin() keeps the counts known so far, record() fills
 * pending_, and closeBatch() then reloads, applies the changes, or drops what is shown and throws.
 */
#include "ui/BatchUpdates.h"

#include <utility>

#include "dispatch/MainQueue.h"

namespace ui {

BatchUpdates::BatchUpdates(std::string itemNoun, std::string viewNoun, Hooks hooks)
    : itemNoun_(std::move(itemNoun)), viewNoun_(std::move(viewNoun)), hooks_(std::move(hooks)) {}

void BatchUpdates::loadCounts() {
    counts_ = hooks_.askCounts();
    countsValid_ = true;
}

const std::vector<std::size_t>& BatchUpdates::counts() {
    if (!countsValid_) loadCounts();
    return counts_;
}

std::size_t BatchUpdates::numberOfItems(std::size_t section) {
    const auto& all = counts();
    return section < all.size() ? all[section] : 0;
}

bool BatchUpdates::contains(const IndexPath& indexPath) {
    return indexPath.section < numberOfSections() && indexPath.item < numberOfItems(indexPath.section);
}

void BatchUpdates::reloadRequested() {
    if (depth_ > 0) reloadDuringBatch_ = true;
    countsValid_ = false;
}

void BatchUpdates::begin() {
    if (depth_++ > 0) return;
    countsBefore_ = counts();
    pending_ = IndexPathUpdates{};
    reloadDuringBatch_ = false;
}

void BatchUpdates::end() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    closeBatch();
}

void BatchUpdates::closeBatch() {
    // Moved to a local so that a hook that opens another batch cannot overwrite the changes being
    // applied.
    IndexPathUpdates updates = std::move(pending_);
    pending_ = IndexPathUpdates{};
    if (reloadDuringBatch_) {
        reloadDuringBatch_ = false;
        // depth_ is already 0, so the reloadRequested() that this leads to only invalidates the
        // counts.
        hooks_.reloadData();
        return;
    }
    loadCounts();
    try {
        updates.resolve(countsBefore_, counts_, itemNoun_, viewNoun_);
    } catch (const BatchUpdateError&) {
        // Show what the data source holds rather than items that do not exist.
        hooks_.dropShown();
        hooks_.reloadData();
        throw;
    }
    hooks_.apply(updates);
}

void BatchUpdates::perform(const std::function<void()>& updates, std::function<void(bool)> completion) {
    begin();
    try {
        if (updates) updates();
    } catch (...) {
        // Closes all nesting levels at once, before the reload, so the reload is not taken for
        // part of an open batch.
        depth_ = 0;
        pending_ = IndexPathUpdates{};
        hooks_.reloadData();
        throw;
    }
    end();
    if (completion) dispatch::MainQueue::shared().async([completion = std::move(completion)] { completion(true); });
}

void BatchUpdates::record(const std::function<void(IndexPathUpdates&)>& change) {
    if (depth_ > 0) {
        change(pending_);
        return;
    }
    // With 3 items known and a source that now holds 4, recording one insertion passes: 3 + 1 = 4.
    begin();
    change(pending_);
    end();
}

}  // namespace ui
