#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Util/Rx/WKUserContentController+Rx.h"
#include "rx/Create.h"
#include "rx/Disposable.h"

namespace qev {

namespace {

// The one handler registered under a name for all its subscriptions; it
// passes each message to every one of them.
class WebRxMessageHandler final : public web::ScriptMessageHandler {
public:
    using Receive = std::function<void(const web::ScriptMessage&)>;

    WebRxMessageHandler(std::weak_ptr<web::UserContentController> controller, std::string name)
        : controller_(std::move(controller)), name_(std::move(name)) {}

    const std::weak_ptr<web::UserContentController>& controller() const { return controller_; }

    std::uint64_t add(Receive receive) {
        listeners_.emplace_back(nextId_, std::make_shared<Receive>(std::move(receive)));
        return nextId_++;
    }
    // True when that was the last subscription.
    bool remove(std::uint64_t id) {
        std::erase_if(listeners_, [id](const auto& listener) { return listener.first == id; });
        return listeners_.empty();
    }

    void userContentController(web::UserContentController&, const web::ScriptMessage& message) override {
        // A listener may dispose itself (or another) while it runs.
        const auto listeners = listeners_;
        for (const auto& listener : listeners) (*listener.second)(message);
    }

private:
    std::weak_ptr<web::UserContentController> controller_;
    std::string name_;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Receive>>> listeners_;
    std::uint64_t nextId_ = 1;
};

using WebRxHandlerKey = std::pair<const web::UserContentController*, std::string>;

std::map<WebRxHandlerKey, std::weak_ptr<WebRxMessageHandler>>& webRxHandlerTable() {
    static std::map<WebRxHandlerKey, std::weak_ptr<WebRxMessageHandler>> table;
    return table;
}

// The shared handler of `name`, registered on first use. Throws what the
// controller throws for a name taken elsewhere.
std::shared_ptr<WebRxMessageHandler> webRxSharedHandler(const std::shared_ptr<web::UserContentController>& controller,
                                                        const std::string& name) {
    auto& table = webRxHandlerTable();
    std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
    const WebRxHandlerKey key{controller.get(), name};
    if (auto it = table.find(key); it != table.end()) {
        auto handler = it->second.lock();
        // The address may belong to a newer controller than the handler's.
        if (handler && handler->controller().lock() == controller) return handler;
    }
    auto handler = std::make_shared<WebRxMessageHandler>(controller, name);
    controller->addScriptMessageHandler(handler, name);
    table[key] = handler;
    return handler;
}

}  // namespace

::rx::Observable<web::ScriptMessage> UserContentControllerReactive::scriptMessage(std::string name) const {
    return ::rx::create<web::ScriptMessage>(
        [weak = controller_, name = std::move(name)](const ::rx::Observer<web::ScriptMessage>& observer) {
            auto controller = weak.lock();
            if (!controller) return ::rx::Disposable::empty();
            std::shared_ptr<WebRxMessageHandler> handler;
            try {
                handler = webRxSharedHandler(controller, name);
            } catch (...) {
                observer.onError(std::current_exception());
                return ::rx::Disposable::empty();
            }
            const auto id = handler->add([observer](const web::ScriptMessage& message) { observer.onNext(message); });
            return ::rx::Disposable::create([handler, id, name] {
                if (!handler->remove(id)) return;
                auto owner = handler->controller().lock();
                if (!owner) return;
                // Only our own registration goes: the name may have been
                // removed and taken by someone else meanwhile.
                auto& table = webRxHandlerTable();
                if (auto it = table.find({owner.get(), name}); it != table.end() && it->second.lock() == handler) {
                    table.erase(it);
                    owner->removeScriptMessageHandler(name);
                }
            });
        });
}

}  // namespace qev
