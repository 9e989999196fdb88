/*
 * Builds sections whose constructors differ in where the fold relay comes from: a fresh one that
 * starts unfolded, the caller's, or that of an existing section, which then folds together with
 * the new one.
 */
#include "ViewContrller/PhoneAuth/TermSectionData.h"

#include <utility>

namespace qev {

TermSectionData::TermSectionData(std::vector<TermItem> items, std::string title)
    : items(std::move(items)), title(std::move(title)) {}

TermSectionData::TermSectionData(std::vector<TermItem> items, std::string title, ::rx::BehaviorRelay<bool> isExpanded)
    : items(std::move(items)), title(std::move(title)), isExpanded(std::move(isExpanded)) {}

TermSectionData::TermSectionData(const TermSectionData& original, std::vector<TermItem> items)
    : items(std::move(items)), title(original.title), isExpanded(original.isExpanded) {}

}  // namespace qev
