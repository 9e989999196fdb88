/*
 * Keeps the access token in memory under a mutex and passes each assignment on to the store; reads
 * are answered from memory alone.
 */
#include "Manager/UserManager.h"

#include <utility>

#include "Manager/StoreManager.h"

namespace qev {

std::string debugDescription(UserError error) {
    switch (error) {
        case UserError::unknown:
            return "Unknown error occurred.";
    }
    return "Unknown error occurred.";
}

UserManager& UserManager::shared() {
    static auto* manager = new UserManager;  // never released
    return *manager;
}

UserManager::UserManager() {
    bindAction();
    bindData();
}

std::optional<std::string> UserManager::accessToken() const {
    std::lock_guard lock(tokenMutex_);
    return accessToken_;
}

void UserManager::setAccessToken(std::optional<std::string> token) {
    {
        std::lock_guard lock(tokenMutex_);
        accessToken_ = token;
    }
    // Runs with tokenMutex_ already released, so accessToken() on another thread does not wait for
    // the store.
    StoreManager::shared().set<std::string>(K::StoreKey::accessToken, token);
}

}  // namespace qev
