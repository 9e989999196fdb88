#include "flow/Stepper.h"

namespace flow {

Stepper::~Stepper() = default;

}  // namespace flow
