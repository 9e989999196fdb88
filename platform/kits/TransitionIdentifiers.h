#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace kits {

// Matched-view transitions: views on the two sides of a transition that
// carry the same identifier are meant to morph into each other, and a
// navigation controller opts in to such transitions with a flag.
//
// The identifier is the view's own (ui::View::transitionIdentifier); these
// functions only name it the way screens use it. The flag is kept here, per
// controller, in a registry keyed by a weak reference: it is false for a
// controller never set, and it goes away with the controller. Any object
// held by a shared_ptr can be the key, so a navigation controller type is not
// needed to use it.
//
// Main thread only (the registry itself is guarded, so a stray call from
// another thread does no harm).
class TransitionIdentifiers {
public:
    TransitionIdentifiers() = delete;

    static const std::string& identifier(const ui::View& view) { return view.transitionIdentifier(); }
    static void setIdentifier(ui::View& view, std::string id) { view.setTransitionIdentifier(std::move(id)); }

    // False for a null controller.
    static bool isEnabled(const std::shared_ptr<const void>& controller);
    // Null does nothing.
    static void setEnabled(const std::shared_ptr<const void>& controller, bool enabled);

    // Controllers with a flag that are still alive (expired ones are dropped
    // on the way).
    static std::size_t registeredCount();
};

}  // namespace kits
