#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/IndexPathUpdates.h"

namespace ui {

// The cells a list view shows, by index path, in index path order.
//
// Cells leave through a callback (`Gone`) that tells the delegate and gives
// the cell back to the reuse pool. Each way out keeps the order in which
// the callback sees the map: `removeUnwanted` erases a cell before its
// callback, `removeAll` empties the map before the first one, and
// `followUpdates` calls back while the old map still stands.
//
// Main thread only, like the list views that own one.
template <class Cell>
class VisibleCells {
public:
    using Gone = std::function<void(const IndexPath&, const std::shared_ptr<Cell>&)>;

    // `owner` and `noun` name the view and what it shows in its errors
    // ("TableView", "row").
    VisibleCells(std::string owner, std::string noun) : owner_(std::move(owner)), noun_(std::move(noun)) {}

    // A full reload: every cell leaves at the start of the next pass.
    void reloadRequested() { reloadPending_ = true; }

    // One pass of the view's update of what it shows: `pass`, unless a pass
    // runs already (a delegate may make the view lay out from inside one).
    // After a reload the pass begins with `dropAll`, so that every cell is
    // asked for again.
    void runPass(const std::function<void()>& dropAll, const std::function<void()>& pass) {
        if (passRunning_) return;
        passRunning_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{passRunning_};
        if (reloadPending_) {
            reloadPending_ = false;
            dropAll();
        }
        pass();
    }

    bool contains(const IndexPath& indexPath) const { return cells_.count(indexPath) != 0; }
    const std::map<IndexPath, std::shared_ptr<Cell>>& all() const { return cells_; }

    // Null when the index path shows no cell.
    std::shared_ptr<Cell> at(const IndexPath& indexPath) const {
        auto it = cells_.find(indexPath);
        return it == cells_.end() ? nullptr : it->second;
    }

    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> out;
        for (const auto& [ip, cell] : cells_) out.push_back(cell);
        return out;
    }

    std::vector<IndexPath> indexPaths() const {
        std::vector<IndexPath> out;
        for (const auto& [ip, cell] : cells_) out.push_back(ip);
        return out;
    }

    std::optional<IndexPath> indexPathOf(const Cell& cell) const {
        for (const auto& [ip, c] : cells_) {
            if (c.get() == &cell) return ip;
        }
        return std::nullopt;
    }

    // For a view that has cells to show and nothing to ask for them.
    [[noreturn]] void throwNoDataSource() const {
        throw std::logic_error(owner_ + ": " + noun_ + "s to show but no data source");
    }

    // Shows what the data source gave for the index path. A null cell, or
    // one that another index path shows, is a std::logic_error: each index
    // path needs a cell of its own.
    void add(const IndexPath& indexPath, const std::shared_ptr<Cell>& cell) {
        if (!cell) {
            throw std::logic_error(owner_ + ": the data source returned no cell for " + noun_ + " " +
                                   indexPath.description());
        }
        for (const auto& [ip, shown] : cells_) {
            if (shown == cell) {
                throw std::logic_error(owner_ + ": the data source returned the cell of " + noun_ + " " +
                                       ip.description() + " for " + noun_ + " " + indexPath.description() +
                                       "; dequeue a cell for each " + noun_);
            }
        }
        cells_[indexPath] = cell;
    }

    // The cells of index paths not in `wanted` leave, in index path order.
    void removeUnwanted(const std::set<IndexPath>& wanted, const Gone& gone) {
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            auto cell = it->second;
            IndexPath ip = it->first;
            it = cells_.erase(it);
            gone(ip, cell);
        }
    }

    void removeAll(const Gone& gone) {
        auto cells = std::move(cells_);
        cells_.clear();
        for (const auto& [ip, cell] : cells) gone(ip, cell);
    }

    // After a resolved batch update: kept cells move to their new index
    // paths, the others leave.
    void followUpdates(const IndexPathUpdates& updates, const Gone& gone) {
        std::map<IndexPath, std::shared_ptr<Cell>> kept;
        for (const auto& [ip, cell] : cells_) {
            if (auto moved = updates.newIndexPath(ip)) {
                kept[*moved] = cell;
            } else {
                gone(ip, cell);
            }
        }
        cells_ = std::move(kept);
    }

private:
    std::string owner_;
    std::string noun_;
    std::map<IndexPath, std::shared_ptr<Cell>> cells_;
    bool reloadPending_ = false;
    bool passRunning_ = false;
};

}  // namespace ui
