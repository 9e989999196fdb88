#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rx/DisposeBag.h"
#include "rx/FromNotification.h"
#include "rx/Map.h"

namespace {

TEST(FromNotificationTest, DeliversMatchingPostingsUntilDisposed) {
    foundation::NotificationCenter center;
    auto theme = std::make_shared<int>(0);
    std::vector<std::string> names;
    auto bag = std::make_unique<rx::DisposeBag>();
    rx::fromNotification(center, std::string("QEVLanguageChangeNotification"))
        .subscribe([&](const foundation::Notification& n) { names.push_back(n.name); })
        .disposed(*bag);
    (rx::fromNotification(center, std::nullopt, theme) |
     rx::map([](const foundation::Notification& n) { return "from theme: " + n.name; }))
        .subscribe([&](const std::string& s) { names.push_back(s); })
        .disposed(*bag);
    EXPECT_EQ(center.observerCount(), 2u);

    center.post("QEVLanguageChangeNotification");
    center.post("Other", theme);
    center.post("Other");
    EXPECT_EQ(names, (std::vector<std::string>{"QEVLanguageChangeNotification", "from theme: Other"}));

    bag.reset();
    EXPECT_EQ(center.observerCount(), 0u);
    center.post("QEVLanguageChangeNotification");
    EXPECT_EQ(names.size(), 2u);
}

}  // namespace
