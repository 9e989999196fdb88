#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "ui/CollectionView.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace qev {

// Registration and dequeuing by class. Each class has exactly one
// identifier (its type name), so registering and dequeuing the same class
// always agree. The factories run the view's layout hooks once it is owned,
// which a constructor cannot do for its subclasses.
template <class T>
std::string reuseIdentifier() {
    return typeid(T).name();
}

template <class Cell>
void registerCell(ui::TableView& table) {
    table.registerCell(reuseIdentifier<Cell>(), [](const std::string& id) -> std::shared_ptr<ui::TableViewCell> {
        auto cell = std::make_shared<Cell>(ui::TableViewCellStyle::default_, id);
        cell->runLayoutHooks();
        return cell;
    });
}

template <class Cell>
std::shared_ptr<Cell> dequeueReusableCell(ui::TableView& table, const ui::IndexPath& indexPath) {
    return table.dequeueReusableCell<Cell>(reuseIdentifier<Cell>(), indexPath);
}

template <class Cell>
void registerCell(ui::CollectionView& collection) {
    collection.registerCell(reuseIdentifier<Cell>(),
                            [](const std::string&) -> std::shared_ptr<ui::CollectionViewCell> {
                                auto cell = std::make_shared<Cell>(gfx::Rect{});
                                cell->runLayoutHooks();
                                return cell;
                            });
}

template <class Cell>
std::shared_ptr<Cell> dequeueReusableCell(ui::CollectionView& collection, const ui::IndexPath& indexPath) {
    return collection.dequeueReusableCell<Cell>(reuseIdentifier<Cell>(), indexPath);
}

template <class Header>
void registerHeaderFooterView(ui::TableView& table) {
    table.registerHeaderFooterView(reuseIdentifier<Header>(),
                                   [](const std::string& id) -> std::shared_ptr<ui::TableViewHeaderFooterView> {
                                       auto header = std::make_shared<Header>(id);
                                       header->runLayoutHooks();
                                       return header;
                                   });
}

// The table may hand back none.
template <class Header>
std::shared_ptr<Header> dequeueReusableHeaderFooterView(ui::TableView& table) {
    return std::dynamic_pointer_cast<Header>(table.dequeueReusableHeaderFooterView(reuseIdentifier<Header>()));
}

// A view of class T made in code: constructed, then its hooks run.
template <class T, class... Args>
std::shared_ptr<T> makeReusable(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->runLayoutHooks();
    return view;
}

}  // namespace qev
