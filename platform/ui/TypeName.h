#pragma once

#include <string>
#include <typeinfo>

namespace ui {

// The demangled name of a type without the namespaces or enclosing classes
// of the type itself; template arguments stay as written: "Label" for
// ui::Label, "Box<ns::Inner>" for ns::Box<ns::Inner>. Falls back to the
// mangled name when it cannot be demangled.
std::string unqualifiedTypeName(const std::type_info& type);

}  // namespace ui
