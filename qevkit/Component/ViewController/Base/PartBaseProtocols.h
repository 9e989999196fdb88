#pragma once

#include <functional>
#include <memory>

#include "ui/View.h"

namespace qev {

// The base protocols of the shared screen parts: what the composition
// defaults (ViewControllerBased) call on a screen that has the part. Each
// member returns a new action; the part's protocol (Protocol/) supplies it.
// A screen has a part when it derives from the part's base protocol; the
// defaults test that on the concrete screen at run time.

class TopProgressBaseProtocol {
public:
    virtual ~TopProgressBaseProtocol() = default;
    virtual std::function<void()> addProgress() = 0;
    virtual std::function<void()> makeProgressConstraints() = 0;
};

// Shared by the four title parts (left, small left, top and middle title).
class MiddleTitleBaseProtocol {
public:
    virtual ~MiddleTitleBaseProtocol() = default;
    virtual std::function<void()> addTitleView() = 0;
    virtual std::function<void()> makeTitleConstraints() = 0;
};

class CustomerServiceCenterButtonBaseProtocol {
public:
    virtual ~CustomerServiceCenterButtonBaseProtocol() = default;
    virtual std::function<void()> addCustomerServiceCenter() = 0;
    virtual std::function<void()> makeCustomerServiceCenterConstraints() = 0;
};

class BottomViewBaseProtocol {
public:
    virtual ~BottomViewBaseProtocol() = default;
    virtual std::function<void()> addBottomView() = 0;
    virtual std::function<void()> makeBottomViewConstraints() = 0;
};

class BottomNextButtonBaseProtocol {
public:
    virtual ~BottomNextButtonBaseProtocol() = default;
    virtual std::function<void()> addNextButton() = 0;
    virtual std::function<void()> makeNextButtonConstraints() = 0;
    virtual std::function<void()> bindNextButtonAction() = 0;
};

class ThemeBackgroundBaseProtocol {
public:
    virtual ~ThemeBackgroundBaseProtocol() = default;
    virtual std::function<void()> bindBackgroundColor() = 0;
};

// The bottom logo strip of a screen, one stored view shared by the bottom
// logo part (which fills it) and the scroll background (which ends at its
// top). Both derive from it virtually, so a screen with both has one.
class BottomViewHolder {
public:
    std::shared_ptr<ui::View> _bottomView;

protected:
    ~BottomViewHolder() = default;
};

}  // namespace qev
