#include "kits/TransitionIdentifiers.h"

#include <map>
#include <mutex>

namespace kits {

namespace {

struct TransitionFlagRegistry {
    std::mutex mutex;
    std::map<std::weak_ptr<const void>, bool, std::owner_less<std::weak_ptr<const void>>> flags;

    // A freed controller's entry could otherwise be matched by nothing but
    // still take room; dropping expired ones keeps the map to live objects.
    void prune() {
        for (auto it = flags.begin(); it != flags.end();) {
            it = it->first.expired() ? flags.erase(it) : std::next(it);
        }
    }
};

TransitionFlagRegistry& transitionFlagRegistry() {
    static auto* registry = new TransitionFlagRegistry;  // lives as long as the process
    return *registry;
}

}  // namespace

bool TransitionIdentifiers::isEnabled(const std::shared_ptr<const void>& controller) {
    if (!controller) return false;
    auto& registry = transitionFlagRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.flags.find(std::weak_ptr<const void>(controller));
    return found != registry.flags.end() && found->second;
}

void TransitionIdentifiers::setEnabled(const std::shared_ptr<const void>& controller, bool enabled) {
    if (!controller) return;
    auto& registry = transitionFlagRegistry();
    std::lock_guard lock(registry.mutex);
    registry.prune();
    registry.flags[std::weak_ptr<const void>(controller)] = enabled;
}

std::size_t TransitionIdentifiers::registeredCount() {
    auto& registry = transitionFlagRegistry();
    std::lock_guard lock(registry.mutex);
    registry.prune();
    return registry.flags.size();
}

}  // namespace kits
