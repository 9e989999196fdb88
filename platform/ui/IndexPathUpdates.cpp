/*
 * Checks a batch of section and item changes against the counts before and after it, and works out
 * where each old position ends up. The insert, delete and reload calls only collect; resolve then
 * validates, throws BatchUpdateError at the first contradiction, and fills the maps that
 * newSection, newIndexPath and isNew read, so it has to run before them. Deletes and reloads are
 * given in old positions, inserts in new ones.
 */
#include "ui/IndexPathUpdates.h"

#include <map>
#include <sstream>

namespace ui {

void IndexPathUpdates::deleteSections(const std::vector<std::size_t>& sections) {
    deletedSections_.insert(sections.begin(), sections.end());
}
void IndexPathUpdates::insertSections(const std::vector<std::size_t>& sections) {
    insertedSections_.insert(sections.begin(), sections.end());
}
void IndexPathUpdates::reloadSections(const std::vector<std::size_t>& sections) {
    reloadedSections_.insert(sections.begin(), sections.end());
}
void IndexPathUpdates::deleteItems(const std::vector<IndexPath>& paths) {
    deletedItems_.insert(paths.begin(), paths.end());
}
void IndexPathUpdates::insertItems(const std::vector<IndexPath>& paths) {
    insertedItems_.insert(paths.begin(), paths.end());
}
void IndexPathUpdates::reloadItems(const std::vector<IndexPath>& paths) {
    reloadedItems_.insert(paths.begin(), paths.end());
}

// resolve leaves the collected changes in place, so running it does not alter this answer.
bool IndexPathUpdates::empty() const {
    return deletedSections_.empty() && insertedSections_.empty() && reloadedSections_.empty() &&
           deletedItems_.empty() && insertedItems_.empty() && reloadedItems_.empty();
}

// `before` and `after` hold one item count per section. The nouns only word the error messages.
// Sections are settled first, because the item checks need to know which old section became which
// new one.
void IndexPathUpdates::resolve(const std::vector<std::size_t>& before, const std::vector<std::size_t>& after,
                               const std::string& itemNoun, const std::string& viewNoun) {
    // Throws, so code after a failed check is not reached; the indexing and subtractions further
    // down rely on that.
    auto fail = [](const std::ostringstream& os) { throw BatchUpdateError(os.str()); };
    const std::size_t oldCount = before.size(), newCount = after.size();

    // Sections.
    for (std::size_t s : deletedSections_) {
        if (s >= oldCount) {
            std::ostringstream os;
            os << "attempt to delete section " << s << ", but there are only " << oldCount
               << " sections before the update";
            fail(os);
        }
    }
    for (std::size_t s : reloadedSections_) {
        if (s >= oldCount) {
            std::ostringstream os;
            os << "attempt to reload section " << s << ", but there are only " << oldCount
               << " sections before the update";
            fail(os);
        }
        if (deletedSections_.count(s)) {
            std::ostringstream os;
            os << "attempt to delete and reload the same section (" << s << ")";
            fail(os);
        }
    }
    // Inserted positions are final ones, hence the comparison with the new count.
    for (std::size_t s : insertedSections_) {
        if (s >= newCount) {
            std::ostringstream os;
            os << "attempt to insert section " << s << " but there are only " << newCount
               << " sections after the update";
            fail(os);
        }
    }
    // Reloads do not enter the sum, since a reloaded section keeps its place among the survivors.
    // Five sections with two deleted and one inserted must leave four.
    if (newCount != oldCount - deletedSections_.size() + insertedSections_.size()) {
        std::ostringstream os;
        os << "Invalid update: invalid number of sections. The number of sections contained in the " << viewNoun
           << " after the update (" << newCount << ") must be equal to the number of sections contained in the "
           << viewNoun << " before the update (" << oldCount
           << "), plus or minus the number of sections inserted or deleted (" << insertedSections_.size()
           << " inserted, " << deletedSections_.size() << " deleted).";
        fail(os);
    }
    // Deleted sections keep this nullopt, which later marks them as having no new place.
    sectionMap_.assign(oldCount, std::nullopt);
    std::vector<std::optional<std::size_t>> oldOfNew(newCount);
    {
        // Survivors keep their order and take the new positions that no insert claimed. With four
        // sections, deleting 1 and inserting 0 maps old 0 to 1, 2 to 2 and 3 to 3. The count check
        // above guarantees a free position for each survivor, so `n` stays in range.
        std::size_t n = 0;
        for (std::size_t o = 0; o < oldCount; ++o) {
            if (deletedSections_.count(o)) continue;
            while (insertedSections_.count(n)) ++n;
            sectionMap_[o] = n;
            oldOfNew[n] = o;
            ++n;
        }
    }

    // Items: grouped by section, checked against the counts.
    std::map<std::size_t, std::set<std::size_t>> deletedBy, insertedBy, reloadedBy;
    for (const IndexPath& p : deletedItems_) {
        // The section test has to come first, as it guards the read of `before`; the message
        // guards its own read and shows 0 for a section that does not exist.
        if (p.section >= oldCount || p.item >= before[p.section]) {
            std::ostringstream os;
            os << "attempt to delete " << itemNoun << " " << p.item << " from section " << p.section
               << " which only contains " << (p.section < oldCount ? before[p.section] : 0) << " " << itemNoun
               << "s before the update";
            fail(os);
        }
        // The whole section goes or is replaced, so single changes in it must not count towards
        // its total. They have still passed the range check.
        if (deletedSections_.count(p.section) || reloadedSections_.count(p.section)) continue;
        deletedBy[p.section].insert(p.item);
    }
    for (const IndexPath& p : reloadedItems_) {
        if (p.section >= oldCount || p.item >= before[p.section]) {
            std::ostringstream os;
            os << "attempt to reload " << itemNoun << " " << p.item << " from section " << p.section
               << " which only contains " << (p.section < oldCount ? before[p.section] : 0) << " " << itemNoun
               << "s before the update";
            fail(os);
        }
        if (deletedItems_.count(p)) {
            std::ostringstream os;
            os << "attempt to delete and reload the same index path (" << p.description() << ")";
            fail(os);
        }
        if (deletedSections_.count(p.section) || reloadedSections_.count(p.section)) continue;
        reloadedBy[p.section].insert(p.item);
    }
    for (const IndexPath& p : insertedItems_) {
        if (p.section >= newCount || p.item >= after[p.section]) {
            std::ostringstream os;
            os << "attempt to insert " << itemNoun << " " << p.item << " into section " << p.section
               << ", but there are only " << (p.section < newCount ? after[p.section] : 0) << " " << itemNoun
               << "s in section " << p.section << " after the update";
            fail(os);
        }
        // Items of an inserted section come from the data source anyway.
        if (insertedSections_.count(p.section)) continue;
        insertedBy[p.section].insert(p.item);
    }

    itemMap_.assign(oldCount, {});
    keptNew_.assign(newCount, {});
    // Starting from false makes new the default: only items carried over unchanged are marked
    // below.
    for (std::size_t n = 0; n < newCount; ++n) keptNew_[n].assign(after[n], false);
    for (std::size_t o = 0; o < oldCount; ++o) {
        // Rows of deleted or reloaded sections stay nullopt, because the loop moves on before
        // mapping them.
        itemMap_[o].assign(before[o], std::nullopt);
        auto target = sectionMap_[o];
        if (!target) continue;
        std::size_t n = *target;
        if (reloadedSections_.count(o)) continue;  // every item is new; any count is fine
        // Deletes are looked up by the old section and inserts by the new one. If a section was
        // inserted at 0, old section 0 pairs deletedBy[0] with insertedBy[1].
        const auto& del = deletedBy[o];
        const auto& ins = insertedBy[n];
        // Each deleted item was checked to lie below before[o], and the set holds it once, so the
        // subtraction cannot wrap. Five items with one deleted and two inserted must leave six.
        std::size_t expected = before[o] - del.size() + ins.size();
        if (after[n] != expected) {
            std::ostringstream os;
            os << "Invalid update: invalid number of " << itemNoun << "s in section " << n << ". The number of "
               << itemNoun << "s contained in an existing section after the update (" << after[n]
               << ") must be equal to the number of " << itemNoun << "s contained in that section before the update ("
               << before[o] << "), plus or minus the number of " << itemNoun
               << "s inserted or deleted from that section (" << ins.size() << " inserted, " << del.size()
               << " deleted).";
            fail(os);
        }
        const auto& rel = reloadedBy[o];
        // The same walk as for sections, except that a reloaded row uses up its new position
        // without being mapped. With four rows, deleting 1, inserting 0 and reloading 2 maps old 0
        // to 1 and 3 to 3; new rows 0 and 2 count as new.
        std::size_t newRow = 0;
        for (std::size_t oldRow = 0; oldRow < before[o]; ++oldRow) {
            if (del.count(oldRow)) continue;
            while (ins.count(newRow)) ++newRow;
            if (!rel.count(oldRow)) {
                itemMap_[o][oldRow] = newRow;
                keptNew_[n][newRow] = true;
            }
            ++newRow;
        }
    }
}

// A reloaded section still has a new position here, although newIndexPath gives nullopt for its
// items.
std::optional<std::size_t> IndexPathUpdates::newSection(std::size_t oldSection) const {
    if (oldSection >= sectionMap_.size()) return std::nullopt;
    return sectionMap_[oldSection];
}

std::optional<IndexPath> IndexPathUpdates::newIndexPath(const IndexPath& old) const {
    // Positions outside the old counts get the same answer as deleted or reloaded items.
    if (old.section >= itemMap_.size() || old.item >= itemMap_[old.section].size()) return std::nullopt;
    auto row = itemMap_[old.section][old.item];
    auto section = sectionMap_[old.section];
    if (!row || !section) return std::nullopt;
    return IndexPath{*row, *section};
}

bool IndexPathUpdates::isNew(const IndexPath& path) const {
    // A path beyond the new counts is reported as new, not as an error.
    if (path.section >= keptNew_.size() || path.item >= keptNew_[path.section].size()) return true;
    return !keptNew_[path.section][path.item];
}

}  // namespace ui
