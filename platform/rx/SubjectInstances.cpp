#include "rx/SubjectCore.h"

namespace rx::detail {

// The common relay value types' cores (declared extern in SubjectCore.h).
template class SubjectCore<bool>;
template class SubjectCore<int>;
template class SubjectCore<float>;
template class SubjectCore<double>;
template class SubjectCore<std::monostate>;
template class SubjectCore<std::string>;
template class SubjectCore<std::optional<std::string>>;

}  // namespace rx::detail
