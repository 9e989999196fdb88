/*
 * Builds a screen's default setup actions. Each method only returns a closure; when that runs, it
 * locks the screen, walks a fixed list of parts, and runs the action of each part the screen's
 * run-time type derives from. Subviews and constraints use the same part order.
 */
#include "Component/ViewController/Base/ViewControllerBased.h"

#include <memory>
#include <utility>

#include "Component/ViewController/Base/PartBaseProtocols.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "ui/ViewController.h"

namespace qev {

namespace {

// An action that runs `body` on the screen while it lives; it holds the
// screen weakly. Nothing for an object that is not a view controller.
template <class Body>
std::function<void()> onScreen(ViewControllerBased* self, Body body) {
    auto* controller = dynamic_cast<ui::ViewController*>(self);
    // A callable that does nothing, because calling an empty std::function would throw.
    if (!controller) return [] {};
    // weak_from_this is empty until a shared_ptr owns the controller, so an action made in a
    // constructor would never run its body.
    return [weak = controller->weak_from_this(), body = std::move(body)] {
        if (auto screen = weak.lock()) body(*screen);
    };
}

// Runs the action of a part when the screen has it.
template <class Part, class Member>
void runPart(ui::ViewController& screen, Member member) {
    // A cast across to a sibling base; it gives null when the screen lacks the part, which skips
    // it.
    if (auto* part = dynamic_cast<Part*>(&screen)) {
        // The part builds its action anew on each run, and an empty one is skipped.
        if (auto action = (part->*member)()) action();
    }
}

}  // namespace

std::function<void()> ViewControllerBased::defaultAddSubviews() {
    return onScreen(this, [](ui::ViewController& screen) {
        // Goes first because the scroll background is the container that part::contentContainer
        // gives the other parts.
        runPart<BackgroundScrollViewProtocol>(screen, &BackgroundScrollViewProtocol::addBackgroundScrollView);
        runPart<TopProgressBaseProtocol>(screen, &TopProgressBaseProtocol::addProgress);
        runPart<MiddleTitleBaseProtocol>(screen, &MiddleTitleBaseProtocol::addTitleView);
        runPart<CustomerServiceCenterButtonBaseProtocol>(
            screen, &CustomerServiceCenterButtonBaseProtocol::addCustomerServiceCenter);
        runPart<BottomViewBaseProtocol>(screen, &BottomViewBaseProtocol::addBottomView);
        runPart<BottomNextButtonBaseProtocol>(screen, &BottomNextButtonBaseProtocol::addNextButton);
    });
}

std::function<void()> ViewControllerBased::defualtMakeConstraints() {
    return onScreen(this, [](ui::ViewController& screen) {
        // The scroll background ends at the top of the bottom strip, so the subviews action has to
        // run before this one.
        runPart<BackgroundScrollViewProtocol>(screen,
                                              &BackgroundScrollViewProtocol::makeBackgroundScrollViewConstraints);
        runPart<TopProgressBaseProtocol>(screen, &TopProgressBaseProtocol::makeProgressConstraints);
        runPart<MiddleTitleBaseProtocol>(screen, &MiddleTitleBaseProtocol::makeTitleConstraints);
        runPart<CustomerServiceCenterButtonBaseProtocol>(
            screen, &CustomerServiceCenterButtonBaseProtocol::makeCustomerServiceCenterConstraints);
        runPart<BottomViewBaseProtocol>(screen, &BottomViewBaseProtocol::makeBottomViewConstraints);
        runPart<BottomNextButtonBaseProtocol>(screen, &BottomNextButtonBaseProtocol::makeNextButtonConstraints);
    });
}

std::function<void()> ViewControllerBased::defaultBindAction() {
    return onScreen(this, [](ui::ViewController& screen) {
        runPart<BottomNextButtonBaseProtocol>(screen, &BottomNextButtonBaseProtocol::bindNextButtonAction);
    });
}

std::function<void()> ViewControllerBased::defaultBindData() {
    return onScreen(this, [](ui::ViewController& screen) {
        runPart<ThemeBackgroundBaseProtocol>(screen, &ThemeBackgroundBaseProtocol::bindBackgroundColor);
    });
}

std::function<void()> ViewControllerBased::defaultMakeContentSize() {
    return onScreen(this, [](ui::ViewController& screen) {
        // A screen without a scroll background has no content size to set, so the action does
        // nothing there.
        runPart<BackgroundScrollViewProtocol>(screen, &BackgroundScrollViewProtocol::makeContentSize);
    });
}

}  // namespace qev
