#pragma once

#include <functional>

namespace qev {

// The composition defaults: a screen (a view controller) that derives from
// this gets its shared parts added, constrained and bound by its hooks
// (RxViewController), always in this order of parts:
//   scroll background, top progress, title, customer-service button,
//   bottom logo, Next button.
//
// Each member returns a new action that holds the screen weakly (it does
// nothing once the screen is gone). Running it tests, on the concrete
// screen, which part base protocols (PartBaseProtocols.h,
// BackgroundScrollViewProtocol) the screen derives from and runs their
// members in the fixed order; a part the screen lacks is skipped.
//
// | member                  | runs                                                   |
// | defaultAddSubviews      | addBackgroundScrollView, addProgress, addTitleView,    |
// |                         | addCustomerServiceCenter, addBottomView, addNextButton |
// | defualtMakeConstraints  | the make...Constraints of the same parts, same order   |
// | defaultBindAction       | bindNextButtonAction                                   |
// | defaultBindData         | bindBackgroundColor                                    |
// | defaultMakeContentSize  | makeContentSize                                        |
//
// The scroll background comes first so the parts that go into it find it;
// the logo strip is made before any constraint, so the scroll background
// can end at its top. Main thread only.
class ViewControllerBased {
public:
    virtual ~ViewControllerBased() = default;

    virtual std::function<void()> defaultAddSubviews();
    virtual std::function<void()> defualtMakeConstraints();
    virtual std::function<void()> defaultBindAction();
    virtual std::function<void()> defaultBindData();
    virtual std::function<void()> defaultMakeContentSize();
};

}  // namespace qev
