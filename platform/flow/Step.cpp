#include "flow/Step.h"

#include "ui/TypeName.h"

namespace flow {

namespace detail {

std::string unqualifiedTypeName(const std::type_info& type) {
    return ui::unqualifiedTypeName(type);
}

}  // namespace detail

// Every NoneStep shares one value, so default steps cost no allocation.
Step::Step() {
    static const std::shared_ptr<const Box> none = std::make_shared<const Holder<NoneStep>>(NoneStep{});
    box_ = none;
}

std::string Step::typeName() const {
    return detail::unqualifiedTypeName(box_->type());
}

std::string Step::description() const {
    return typeName() + "." + caseName();
}

}  // namespace flow
