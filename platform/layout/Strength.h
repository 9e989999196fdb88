#pragma once

#include <stdexcept>

namespace layout {

// How much a constraint matters, as a priority from 1 to 1000 the way the
// platform states it: 1000 is required, 750 high, 500 medium, 250 low.
//
// Below 1000 every priority is its own level of a symbolic (lexicographic)
// weight: the solver minimises violations of the highest level first and
// looks at a lower level only to choose among solutions that are equally
// good at every higher one. So priority 251 beats any number of violations at
// priority 250, however large, and required constraints are never traded at
// all.
class Strength {
public:
    // Throws std::invalid_argument when `priority` is not a number in [1, 1000].
    constexpr explicit Strength(double priority) : priority_(priority) {
        if (!(priority >= 1.0 && priority <= 1000.0)) {
            throw std::invalid_argument("layout::Strength: priority must be a number from 1 to 1000");
        }
    }

    constexpr double priority() const { return priority_; }
    constexpr bool isRequired() const { return priority_ >= 1000.0; }

    friend constexpr bool operator==(Strength a, Strength b) { return a.priority_ == b.priority_; }
    friend constexpr bool operator<(Strength a, Strength b) { return a.priority_ < b.priority_; }

private:
    double priority_;
};

namespace strength {
inline constexpr Strength required{1000.0};
inline constexpr Strength high{750.0};
inline constexpr Strength medium{500.0};
inline constexpr Strength low{250.0};
}  // namespace strength

}  // namespace layout
