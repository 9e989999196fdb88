/*
 * Checks which observers of a notification centre are called, in what order and on which thread. A
 * post runs the matching observers before it returns, so a test can compare the recorded calls
 * right after it. Observers are chosen by name, by sender or by neither, and they may change the
 * centre while a delivery is under way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/NotificationCenter.h"

namespace {

using foundation::Notification;
using foundation::NotificationCenter;

TEST(NotificationCenterTest, DeliversByNameInRegistrationOrderWithUserInfo) {
    NotificationCenter center;
    std::vector<std::string> calls;
    center.addObserver("QEVLanguageChangeNotification", [&](const Notification& n) {
        calls.push_back("first:" + *n.userInfo.at("code").stringValue());
    });
    // No name and no sender: it hears every post, yet keeps its place between the named observers
    // instead of running before or after them.
    center.addObserver(std::nullopt, nullptr, [&](const Notification& n) { calls.push_back("any:" + n.name); });
    center.addObserver("other", [&](const Notification&) { calls.push_back("other"); });
    center.addObserver("QEVLanguageChangeNotification", [&](const Notification&) { calls.push_back("last"); });

    center.post("QEVLanguageChangeNotification", nullptr, {{"code", foundation::Value("ko")}});

    EXPECT_EQ(calls, (std::vector<std::string>{"first:ko", "any:QEVLanguageChangeNotification", "last"}));
}

TEST(NotificationCenterTest, ObjectFilterMatchesOnlyThatSenderAndNothingOnceItIsGone) {
    NotificationCenter center;
    auto window = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    int fromWindow = 0, fromAnyone = 0;
    center.addObserver("keyboardWillShow", window, [&](const Notification&) { ++fromWindow; });
    center.addObserver("keyboardWillShow", nullptr, [&](const Notification&) { ++fromAnyone; });

    center.post("keyboardWillShow", window);
    center.post("keyboardWillShow", other);
    // A post without a sender does not satisfy a filter on one, so only the unfiltered observer
    // counts it, giving 1 against 3.
    center.post("keyboardWillShow");
    EXPECT_EQ(fromWindow, 1);
    EXPECT_EQ(fromAnyone, 3);

    window.reset();
    auto successor = std::make_shared<int>(1);  // may reuse the address
    // The filter must not match by address alone, or a new object at the freed address would be
    // taken for the old window.
    center.post("keyboardWillShow", successor);
    EXPECT_EQ(fromWindow, 1);
}

TEST(NotificationCenterTest, ChangesDuringDeliveryApplyAsDocumented) {
    NotificationCenter center;
    std::vector<std::string> calls;
    NotificationCenter::Observer second, self;
    // The callback goes on using its captures after removing itself, so the centre must keep it
    // alive until it returns. `self` is filled in before the first post, so the reference is valid
    // by then.
    self = center.addObserver("n", [&](const Notification&) {
        calls.push_back("self");
        center.removeObserver(self);    // removing itself mid-call
        center.removeObserver(second);  // a later observer, before its turn
        center.addObserver("n", [&](const Notification&) { calls.push_back("added"); });
        center.post("nested");  // deliveries nest
    });
    second = center.addObserver("n", [&](const Notification&) { calls.push_back("second"); });
    center.addObserver("nested", [&](const Notification&) { calls.push_back("nested"); });
    center.addObserver("n", [&](const Notification&) { calls.push_back("third"); });

    center.post("n");
    // The observer added during the delivery has to wait for the next post, while the nested post
    // finishes before "third" gets its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "nested", "third"}));

    calls.clear();
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));

    center.removeObserver(second);  // twice: nothing happens
    center.removeObserver(NotificationCenter::Observer());
    // Left are "nested", "third" and the one added. Had removing twice, or removing an empty
    // observer, taken another entry, the count would be lower.
    EXPECT_EQ(center.observerCount(), 3u);
}

TEST(NotificationCenterTest, DeliversOnThePostingThread) {
    NotificationCenter center;
    std::thread::id deliveredOn;
    center.addObserver("n", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        center.post("n");
    });
    // Joining first makes both ids safe to read here without a lock.
    thread.join();
    EXPECT_EQ(deliveredOn, poster);
}

}  // namespace
