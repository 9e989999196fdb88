/*
 * Turns the platform's load and layout callbacks into a screen's set-up steps. Each optional step
 * looks for its capability with a dynamic_cast on the screen itself, so a screen that lacks it
 * passes through with nothing done. Where the capability exists, it hands back an action, which is
 * then run at once.
 */
#include "Component/ViewController/RxViewController.h"

#include <functional>

#include "Component/ViewController/Base/NavigationBased.h"
#include "Component/ViewController/Base/ViewControllerBased.h"

namespace qev {

namespace {

// Calling an empty std::function throws std::bad_function_call, so an empty action counts as
// nothing to do.
void run(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

RxViewController::~RxViewController() = default;

void RxViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto* navigation = dynamic_cast<NavigationBased*>(this)) run(navigation->navigationSetting());
    if (auto* item = dynamic_cast<NavigationItemBased*>(this)) run(item->navigationItemSetting());
    // Views come before constraints, since a constraint against a superview needs the view to be
    // in one already.
    addSubviews();
    makeConstraints();
    bindData();
    bindAction();
    animatedLoad();
}

void RxViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // Layout can pass many times in a screen's life, so this action must bear being repeated,
    // unlike the load steps.
    if (auto* composed = dynamic_cast<ViewControllerBased*>(this)) run(composed->defaultMakeContentSize());
}

void RxViewController::addSubviews() {
    if (auto* composed = dynamic_cast<ViewControllerBased*>(this)) run(composed->defaultAddSubviews());
}

void RxViewController::makeConstraints() {
    if (auto* composed = dynamic_cast<ViewControllerBased*>(this)) run(composed->defualtMakeConstraints());
}

void RxViewController::bindAction() {
    if (auto* composed = dynamic_cast<ViewControllerBased*>(this)) run(composed->defaultBindAction());
}

void RxViewController::bindData() {
    if (auto* composed = dynamic_cast<ViewControllerBased*>(this)) run(composed->defaultBindData());
}

}  // namespace qev
