#include "ui/LayoutGuide.h"

#include "ui/View.h"

namespace ui {

std::shared_ptr<LayoutGuide> LayoutGuide::make(std::string identifier) {
    return std::make_shared<LayoutGuide>(std::move(identifier));
}

std::shared_ptr<View> LayoutGuide::owningView() const {
    return owningView_.lock();
}

View* LayoutGuide::layoutOwnerView() const {
    return owningView_.lock().get();
}

std::string LayoutGuide::layoutDescription() const {
    auto owner = owningView_.lock();
    return "<LayoutGuide '" + identifier_ + "' of " + (owner ? owner->description() : std::string("no view")) + ">";
}

gfx::Rect LayoutGuide::layoutFrame() const {
    auto owner = owningView_.lock();
    if (!owner) return gfx::Rect::zero();
    if (kind_ == Kind::safeArea) return owner->bounds().inset(owner->safeAreaInsets());
    if (kind_ == Kind::layoutMargins) {
        gfx::EdgeInsets m = owner->layoutMargins();
        if (owner->insetsLayoutMarginsFromSafeArea()) {
            gfx::EdgeInsets s = owner->safeAreaInsets();
            m = {m.top + s.top, m.left + s.left, m.bottom + s.bottom, m.right + s.right};
        }
        return owner->bounds().inset(m);
    }
    const Variables& g = layoutVariables();
    const Variables& v = owner->layoutVariables();
    // The solver lays out without bounds origins, as it places subviews: the
    // offset from the owner's variables is already in the owner's
    // coordinates (a scrolled view's content does not move in them).
    return {g.minX.value() - v.minX.value(), g.minY.value() - v.minY.value(), g.width.value(), g.height.value()};
}

std::weak_ptr<LayoutItem> LayoutGuide::weakItem() const {
    // Not owned by a shared_ptr: an empty (invalid) anchor rather than a throw.
    return std::const_pointer_cast<LayoutGuide>(weak_from_this().lock());
}

}  // namespace ui
