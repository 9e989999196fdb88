#include "flow/Presentable.h"

namespace flow {

Presentable::~Presentable() = default;

}  // namespace flow
