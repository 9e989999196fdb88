#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <variant>
#include <vector>

#include "flow/FlowContributor.h"
#include "flow/Presentable.h"
#include "flow/Step.h"
#include "rx/Observable.h"

namespace flow {

namespace detail {
class Coordination;
}

// A journey's navigation: it owns a root (usually a navigation controller,
// or a window for the root flow) and turns steps into screens.
//
// For each step that reaches it, the coordinator calls `adapt` (default:
// the step unchanged), then `navigate` with each value `adapt` gives (a
// NoneStep is skipped), on the main thread, one step at a time, in the
// order the steps arrived. `navigate` returns what to listen to next
// (FlowContributor.h).
//
// A flow is a presentable through its root: it is visible while the root
// is and dismissed when the root is. Ready: once the coordinator has
// handled its first step (Flows.h).
//
// Held by std::shared_ptr; the coordinator keeps a flow while it
// coordinates it. A flow's destructor is where it writes its release line
// (`logDeinit(this)`).
class Flow : public Presentable {
public:
    ~Flow() override;

    virtual std::shared_ptr<Presentable> root() const = 0;

    virtual rx::Observable<Step> adapt(const Step& step);
    virtual FlowContributors navigate(const Step& step) = 0;

    // ---- Presentable: the root's
    rx::Observable<bool> rxVisible() const override;
    rx::Observable<std::monostate> rxDismissed() const override;
    std::shared_ptr<ui::Responder> object() const override;

    // True once a coordinator has handled this flow's first step.
    bool isReady() const { return ready_; }

private:
    friend class detail::Coordination;
    friend class Flows;

    // Runs `block` once the flow is ready and no navigate of it is running:
    // at once when that is already so, else right after the navigate that
    // is running (or the first one).
    void runWhenReady(std::function<void()> block);
    void navigationWillBegin() { navigating_ = true; }
    // `handled`: navigate returned (it did not throw).
    void navigationDidEnd(bool handled);

    bool ready_ = false;
    bool navigating_ = false;
    std::vector<std::function<void()>> readyBlocks_;
};

namespace detail {
void logDeinit(const std::type_info& type);
}

// Writes the release line "<Class>: deinit" (the unqualified class name)
// through foundation::Logger. Flows call it from their destructors:
// `~TransferFlow() override { flow::logDeinit(this); }`.
template <class T>
void logDeinit(const T* /*self*/) {
    detail::logDeinit(typeid(T));
}

}  // namespace flow
