#pragma once

#include <memory>

#include "Component/ViewController/Base/DisposableProtocol.h"
#include "rx/DisposeBag.h"
#include "ui/ViewController.h"

namespace qev {

// The base of every screen: it owns the screen's subscription container and
// runs a fixed sequence of hooks when the view loads:
//   1. the platform's viewDidLoad;
//   2. navigationSetting(), when the screen is NavigationBased;
//   3. navigationItemSetting(), when it is NavigationItemBased;
//   4. addSubviews(), 5. makeConstraints(), 6. bindData(), 7. bindAction(),
//   8. animatedLoad().
// Data is bound before actions. After every layout pass it runs
// defaultMakeContentSize() when the screen is ViewControllerBased.
//
// The base hooks 4 to 7 run the matching composition default when the
// screen is ViewControllerBased (tested on the concrete screen each time
// a hook runs) and otherwise do nothing; a screen overriding a hook calls
// the base where its shared parts should come relative to its own views.
//
// Create screens through ViewModelBased::instantiate (std::make_shared).
// Main thread only.
class RxViewController : public ui::ViewController, public DisposableProtocol {
public:
    RxViewController() = default;
    ~RxViewController() override;

    ::rx::DisposeBag& disposeBag() override { return disposeBag_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    virtual void addSubviews();
    virtual void makeConstraints();
    virtual void bindAction();
    virtual void bindData();
    // Does nothing; no screen overrides it.
    virtual void animatedLoad() {}

private:
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
