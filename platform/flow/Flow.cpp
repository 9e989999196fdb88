#include "flow/Flow.h"

#include "foundation/Logger.h"
#include "rx/Just.h"

namespace flow {

Flow::~Flow() = default;

rx::Observable<Step> Flow::adapt(const Step& step) {
    return rx::just(step);
}

rx::Observable<bool> Flow::rxVisible() const {
    auto r = root();
    return r ? r->rxVisible() : rx::just(false);
}

rx::Observable<std::monostate> Flow::rxDismissed() const {
    auto r = root();
    // A flow without a root never shows anything, so it never leaves.
    return r ? r->rxDismissed() : rx::Observable<std::monostate>();
}

std::shared_ptr<ui::Responder> Flow::object() const {
    auto r = root();
    return r ? r->object() : nullptr;
}

void Flow::runWhenReady(std::function<void()> block) {
    if (ready_ && !navigating_) {
        block();
        return;
    }
    readyBlocks_.push_back(std::move(block));
}

void Flow::navigationDidEnd(bool handled) {
    navigating_ = false;
    if (!handled) return;
    ready_ = true;
    // A block may register another one (it then runs at once) or drop the
    // last reference to this flow; run from a local list.
    auto blocks = std::move(readyBlocks_);
    readyBlocks_.clear();
    for (auto& block : blocks) block();
}

namespace detail {

void logDeinit(const std::type_info& type) {
    foundation::Logger::shared().info(unqualifiedTypeName(type) + ": deinit");
}

}  // namespace detail

}  // namespace flow
