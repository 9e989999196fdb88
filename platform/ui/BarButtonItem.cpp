/*
 * Keeps a bar button's look and its list of actions, and tells observers when the look changes.
 * The setters here store the new value first and then call changed(), so an observer reads the new
 * look; the factories write the fields directly, since a fresh item has no observers yet. Action
 * and observer ids come from counters that only grow, so a removed id is not handed out again.
 * sendAction() and changed() walk a copy of their list, which lets a callback add or remove
 * entries during the walk.
 */
#include "ui/BarButtonItem.h"

#include <algorithm>

#include "ui/View.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                                        SimpleAction action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    if (action) item->addAction(std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(gfx::Image image, BarButtonItemStyle style,
                                                        SimpleAction action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    if (action) item->addAction(std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(gfx::Image image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    // The other setters here notify even when the value is the same; this one stays silent.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color) {
    tint_ = std::move(color);
    changed();
}

void BarButtonItem::setAccessibilityIdentifier(std::string id) {
    accessibilityIdentifier_ = std::move(id);
    changed();
}

BarButtonItem::ActionId BarButtonItem::addTarget(std::weak_ptr<void> owner, Action action) {
    ActionId id = nextAction_++;
    targets_.push_back({id, true, std::move(owner), std::move(action)});
    return id;
}

BarButtonItem::ActionId BarButtonItem::addAction(Action action) {
    ActionId id = nextAction_++;
    targets_.push_back({id, false, {}, std::move(action)});
    return id;
}

BarButtonItem::ActionId BarButtonItem::addAction(SimpleAction action) {
    // The wrapper drops the sender, so targets_ holds one kind of callable.
    return addAction(Action([action = std::move(action)](BarButtonItem&) {
        if (action) action();
    }));
}

void BarButtonItem::removeAction(ActionId id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void BarButtonItem::sendAction() {
    if (!enabled_) return;
    // An entry whose owner died stays in the list until this sweep or removeAction() takes it out.
    std::erase_if(targets_, [](const Target& t) { return t.hasOwner && t.owner.expired(); });
    auto targets = targets_;
    for (const auto& t : targets) {
        // Holds the owner alive while its action runs. An earlier action may have released it
        // since the sweep, hence the second test; entries without an owner also lock to null, so
        // hasOwner decides.
        std::shared_ptr<void> owner = t.owner.lock();
        if (t.hasOwner && !owner) continue;
        // The copy still has actions that an earlier one removed, so the live list is asked by id.
        bool stillThere = std::any_of(targets_.begin(), targets_.end(), [&](const Target& x) { return x.id == t.id; });
        if (stillThere && t.action) t.action(*this);
    }
}

std::uint64_t BarButtonItem::addChangeObserver(ChangeObserver observer) {
    std::uint64_t id = nextObserver_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void BarButtonItem::removeChangeObserver(std::uint64_t id) {
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void BarButtonItem::changed() {
    auto observers = observers_;
    for (const auto& o : observers) o.fn(*this);
}

}  // namespace ui
