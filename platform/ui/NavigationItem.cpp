/*
 * Keeps what a navigation bar shows and tells observers once a setter has stored its new value.
 * The single-item setters build a list and pass it to the list setters, so one call gives one
 * notification. Setting an equal title or flag is silent, while views and button items notify even
 * when the same object is set again.
 */
#include "ui/NavigationItem.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/View.h"

namespace ui {

void NavigationItem::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    // Null entries are dropped here, so the getters can return front() of a non-empty list without
    // meeting a null item.
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    // A null item leaves the list empty, which clears the left side.
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items));
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items));
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == hidesBackButton_) return;
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    if (supplements == supplementsBack_) return;
    supplementsBack_ = supplements;
    changed();
}

std::uint64_t NavigationItem::addChangeObserver(ChangeObserver observer) {
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later observer.
    std::uint64_t id = nextObserver_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void NavigationItem::removeChangeObserver(std::uint64_t id) {
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void NavigationItem::changed() {
    // Works on a copy because an observer may add or remove observers while it runs, which would
    // invalidate the iteration. One removed during the pass is still called in it, and one added
    // waits for the next change.
    auto observers = observers_;
    for (const auto& o : observers) o.fn(*this);
}

}  // namespace ui
