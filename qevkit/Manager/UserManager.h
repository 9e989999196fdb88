#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Define/K.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"

namespace qev {

// The one error of the user state; nothing raises it.
enum class UserError { unknown };
// "Unknown error occurred."
std::string debugDescription(UserError error);

// What the module knows about the current user, for the life of the
// process: the server token, whether the user is verified, and the carrier,
// nation and occupation chosen in the journeys.
//
// Nothing is read back at start: a new process has no token, is not
// verified and has nothing chosen, whatever the store holds.
class UserManager {
public:
    static UserManager& shared();

    // The last token assigned, or none.
    std::optional<std::string> accessToken() const;
    // Keeps the token, then writes it through to the store (StoreManager,
    // free form, key "accessToken"): a token as its UTF-8 bytes, none as the
    // JSON text null. Every assignment writes, also an unchanged one; the
    // first one opens the store. Nothing is announced.
    void setAccessToken(std::optional<std::string> token);

    // The relays themselves: whoever holds one can read and set it.
    class Reactive {
    public:
        const ::rx::BehaviorRelay<bool>& isAlreadyAuthenticated() const { return owner_._isAlreadyAuthenticated; }
        const ::rx::BehaviorRelay<std::optional<K::Carrier>>& selectedCarrier() const {
            return owner_._selectedCarrier;
        }
        const ::rx::BehaviorRelay<std::optional<K::NationEnum>>& selectedNation() const {
            return owner_._selectedNation;
        }
        const ::rx::BehaviorRelay<std::optional<K::JobEnum>>& selectedJob() const { return owner_._selectedJob; }

    private:
        friend class UserManager;
        explicit Reactive(const UserManager& owner) : owner_(owner) {}
        const UserManager& owner_;
    };
    const Reactive& rx() const { return rx_; }

    // Stays empty.
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // These do nothing.
    void bindAction() {}
    void bindData() {}

    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

private:
    UserManager();

    mutable std::mutex tokenMutex_;
    std::optional<std::string> accessToken_;
    ::rx::BehaviorRelay<bool> _isAlreadyAuthenticated{false};
    ::rx::BehaviorRelay<std::optional<K::Carrier>> _selectedCarrier{std::nullopt};
    ::rx::BehaviorRelay<std::optional<K::NationEnum>> _selectedNation{std::nullopt};
    ::rx::BehaviorRelay<std::optional<K::JobEnum>> _selectedJob{std::nullopt};
    ::rx::DisposeBag disposeBag_;
    Reactive rx_{*this};
};

}  // namespace qev
