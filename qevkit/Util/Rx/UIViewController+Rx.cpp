#include <utility>

#include "Util/Rx/UIViewController+Rx.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"
#include "rx/TakeUntil.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerRx.h"

namespace qev::UIViewController {

namespace {

struct RemovalCall {
    const ui::ViewController* receiver;
    bool firstArgument;
};

// Every removal call of the process; each controller's event keeps its own.
const ::rx::PublishRelay<RemovalCall>& removalCalls() {
    static const ::rx::PublishRelay<RemovalCall> relay;
    return relay;
}

}  // namespace

void removeBottomSheetControllerDidReturn(const ui::ViewController& receiver, bool firstArgument) {
    removalCalls().accept(RemovalCall{&receiver, firstArgument});
}

::rx::Observable<bool> Reactive::removeBottomSheetContoller() const {
    auto weak = controller_;
    return ::rx::Observable<bool>([weak](const ::rx::Subscriber<bool>& s) {
        auto controller = weak.lock();
        if (!controller) {
            s.onCompleted();
            return;
        }
        // Compared through the live controller, so a new controller at a
        // freed one's address is never mistaken for it.
        auto mine = removalCalls().asObservable() | ::rx::filter([weak](const RemovalCall& call) {
                        auto c = weak.lock();
                        return c && c.get() == call.receiver;
                    }) |
                    ::rx::map([](const RemovalCall& call) { return call.firstArgument; }) |
                    ::rx::takeUntil(controller->rx().deallocated());
        controller.reset();
        mine.subscribe(s);
    });
}

::rx::Observable<std::monostate> Reactive::addedChild() const {
    return ui::ViewControllerReactive(controller_).willAddChild() |
           ::rx::map([](const std::shared_ptr<ui::ViewController>&) { return std::monostate{}; });
}

}  // namespace qev::UIViewController
