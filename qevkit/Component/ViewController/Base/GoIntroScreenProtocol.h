#pragma once

#include "Component/ViewController/Base/QEVStep.h"
#include "flow/Stepper.h"

namespace qev {

// A view model (a stepper) that can ask for the sign-up screen.
class GoIntroScreenProtocol {
public:
    virtual ~GoIntroScreenProtocol() = default;
    // Emits QEVStep::signupIsRequired on the view model's steps. Default for
    // view models that are steppers; others do nothing.
    virtual void goIntroScreen() {
        if (auto* stepper = dynamic_cast<flow::Stepper*>(this)) stepper->steps().accept(QEVStep::signupIsRequired());
    }
};

}  // namespace qev
