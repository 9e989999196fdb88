#pragma once

namespace qev {

// The two layout hooks of the module's reusable views. A C++ constructor
// cannot reach an override of a subclass, so the hooks run from
// `runLayoutHooks`, which the registration factories and `makeReusable`
// (ReusableView.h) call right after construction; it runs them once.
class LayoutHooks {
public:
    virtual ~LayoutHooks() = default;

    // Adds the subclass's views. Overrides call the base first.
    virtual void addSubViews() {}
    // Lays the views out. Overrides call the base first.
    virtual void makeConstraints() {}

    // addSubViews then makeConstraints, the first time only.
    void runLayoutHooks() {
        if (hooksRan_) return;
        hooksRan_ = true;
        addSubViews();
        makeConstraints();
    }
    bool layoutHooksRan() const { return hooksRan_; }

private:
    bool hooksRan_ = false;
};

}  // namespace qev
