#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// The registrations of one family of recycled views of a list view (its
// cells, or its headers and footers) and the views of that family that left
// the screen, both by key: the reuse identifier, or kind and identifier.
//
// A view given back waits in the pool of its key; taking it out again runs
// its `prepareForReuse`. The last one given back is the first one handed
// out. `V` needs `prepareForReuse()` and `removeFromSuperview()`.
//
// Main thread only, like the list views that own one.
template <class V>
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<V>(const std::string& reuseIdentifier)>;

    // `owner` and `noun` name the view and what it makes in the error of a
    // registration that makes nothing ("TableView", "cell").
    ReusePool(std::string owner, std::string noun) : owner_(std::move(owner)), noun_(std::move(noun)) {}

    // Replaces an earlier registration of the key; a null factory removes it.
    void registerFactory(const std::string& key, Factory factory) {
        if (factory) {
            factories_[key] = std::move(factory);
        } else {
            factories_.erase(key);
        }
    }

    // The view given back last under the key, after its prepareForReuse;
    // null when none waits.
    std::shared_ptr<V> takePooled(const std::string& key) {
        auto pooled = pool_.find(key);
        if (pooled == pool_.end() || pooled->second.empty()) return nullptr;
        auto view = std::move(pooled->second.back());
        pooled->second.pop_back();
        view->prepareForReuse();
        return view;
    }

    // A new view from the key's registration; null when the key is not
    // registered or its registration made none.
    std::shared_ptr<V> make(const std::string& key, const std::string& reuseIdentifier) {
        auto factory = factories_.find(key);
        if (factory == factories_.end()) return nullptr;
        auto view = factory->second(reuseIdentifier);
        if (view) ++made_;
        return view;
    }

    // A pooled view of the key, else a new one from its registration; null
    // when neither. A registration that makes nothing throws
    // std::logic_error naming the identifier.
    std::shared_ptr<V> dequeue(const std::string& key, const std::string& reuseIdentifier) {
        if (auto view = takePooled(key)) return view;
        if (!factories_.count(key)) return nullptr;
        auto view = make(key, reuseIdentifier);
        if (!view) {
            throw std::logic_error(owner_ + ": the registration for '" + reuseIdentifier + "' made no " + noun_);
        }
        return view;
    }

    // Takes the view off the screen; it waits under the key, when it has
    // one, to be handed out again.
    void giveBack(const std::shared_ptr<V>& view, const std::optional<std::string>& key) {
        view->removeFromSuperview();
        if (key) pool_[*key].push_back(view);
    }

    // Views made from registrations so far.
    std::size_t made() const { return made_; }

private:
    std::string owner_;
    std::string noun_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<V>>> pool_;
    std::size_t made_ = 0;
};

}  // namespace ui
