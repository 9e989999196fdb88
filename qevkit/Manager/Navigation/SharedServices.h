#pragma once

#include "Manager/Navigation/Flow/ServiceBundles.h"

namespace qev {

// A feature bundle made from the managers' shared instances, in member
// order; the six-member bundles add the navigation manager. Made in
// SharedServices.cpp for every feature bundle, so that a flow starting its
// journey does not compile every manager's header.
template <class Bundle>
Bundle sharedServices();

}  // namespace qev
