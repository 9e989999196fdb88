#include "flow/Step.h"

#include <cxxabi.h>

#include <cstdlib>

namespace flow {

namespace detail {

std::string unqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Drop the namespaces and enclosing classes, but not the "::" inside
    // template arguments ("Box<ns::T>" stays whole after "outer::").
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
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
