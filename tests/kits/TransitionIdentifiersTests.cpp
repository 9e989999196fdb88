/*
 * Checks two separate things: an identifier stored on a view, and an on/off flag kept per
 * controller in a process-wide registry. The flag tests follow the registry's count while
 * controllers are created, switched and freed, to show that entries end with their controller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kits/TransitionIdentifiers.h"

namespace kitstest_transition {

using kits::TransitionIdentifiers;

// A plain struct is enough, since the flag goes with the object and asks nothing of its type.
struct FakeNavigationController {
    int id = 0;
};

TEST(KitsTransitionIdentifiersTest, AViewCarriesItsIdentifier) {
    auto view = ui::View::make();
    EXPECT_EQ(TransitionIdentifiers::identifier(*view), "");
    TransitionIdentifiers::setIdentifier(*view, "resendLabel");
    EXPECT_EQ(TransitionIdentifiers::identifier(*view), "resendLabel");
    EXPECT_EQ(view->transitionIdentifier(), "resendLabel");
}

TEST(KitsTransitionIdentifiersTest, TheFlagIsPerControllerAndGoesWithIt) {
    auto first = std::make_shared<FakeNavigationController>();
    auto second = std::make_shared<FakeNavigationController>();
    // Other tests in the process may have left entries, so counts are compared with this start and
    // not with 0.
    const std::size_t before = TransitionIdentifiers::registeredCount();

    EXPECT_FALSE(TransitionIdentifiers::isEnabled(first));
    TransitionIdentifiers::setEnabled(first, true);
    EXPECT_TRUE(TransitionIdentifiers::isEnabled(first));
    EXPECT_FALSE(TransitionIdentifiers::isEnabled(second));
    TransitionIdentifiers::setEnabled(second, false);
    // Setting false also makes an entry, hence two more although only one controller is enabled.
    EXPECT_EQ(TransitionIdentifiers::registeredCount(), before + 2);

    TransitionIdentifiers::setEnabled(first, false);
    EXPECT_FALSE(TransitionIdentifiers::isEnabled(first));

    // Switched on again so that the entry is an enabled one when its controller is freed.
    TransitionIdentifiers::setEnabled(first, true);
    first.reset();
    second.reset();
    EXPECT_EQ(TransitionIdentifiers::registeredCount(), before);

    // A new object never inherits a freed one's flag.
    auto third = std::make_shared<FakeNavigationController>();
    // The allocator may hand out a freed address again, so a registry keyed by address alone could
    // report true here.
    EXPECT_FALSE(TransitionIdentifiers::isEnabled(third));
    EXPECT_FALSE(TransitionIdentifiers::isEnabled(nullptr));
    TransitionIdentifiers::setEnabled(nullptr, true);
    // Null reads as disabled, and setting it adds no entry.
    EXPECT_EQ(TransitionIdentifiers::registeredCount(), before);
}

}  // namespace kitstest_transition
