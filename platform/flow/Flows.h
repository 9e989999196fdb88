#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "flow/Flow.h"
#include "flow/Presentable.h"

namespace flow {

// When Flows::use runs its block.
// - created: at once (a flow's root exists as soon as the flow does).
// - ready: once a coordinator has handled the flow's first step: right
//   after that `navigate` returned and its contributions were applied. A
//   block registered while the flow is ready runs at once, or, from inside
//   one of the flow's `navigate` calls, right after that call (so each
//   request made while handling a step runs once that step is handled).
enum class ExecuteStrategy { created, ready };

// Runs a block with a flow's root, typically to put that root on screen
// once the flow has something to show. Main thread only, like the flows.
class Flows {
public:
    // `Root` is what the block receives: the root presentable itself (the
    // default), or the toolkit object it stands for
    // (`Flows::use<ui::NavigationController>(...)`); a root of another type
    // throws std::invalid_argument at once.
    template <class Root = Presentable>
    static void use(Flow& flow, ExecuteStrategy when,
                    std::type_identity_t<std::function<void(std::shared_ptr<Root>)>> block) {
        auto root = presentableAs<Root>(flow.root());
        if (!root) {
            throw std::invalid_argument("Flows::use: the root of " + detail::unqualifiedTypeName(typeid(flow)) +
                                        " is not a " + detail::unqualifiedTypeName(typeid(Root)));
        }
        if (!block) return;
        if (when == ExecuteStrategy::created) {
            block(root);
            return;
        }
        flow.runWhenReady([root = std::move(root), block = std::move(block)] { block(root); });
    }

    template <class Root = Presentable>
    static void whenReady(Flow& flow, std::type_identity_t<std::function<void(std::shared_ptr<Root>)>> block) {
        use<Root>(flow, ExecuteStrategy::ready, std::move(block));
    }

    template <class Root = Presentable>
    static void whenCreated(Flow& flow, std::type_identity_t<std::function<void(std::shared_ptr<Root>)>> block) {
        use<Root>(flow, ExecuteStrategy::created, std::move(block));
    }
};

}  // namespace flow
