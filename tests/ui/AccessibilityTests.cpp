/*
 * Checks what accessibility announcements put in their notification, by observing the default
 * center while one is posted with text and one without.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "ui/Accessibility.h"

namespace ui_accessibility_tests {

// An announcement reaches observers of its name with the text under its
// key; one without text carries no key at all.
TEST(UiAccessibilityTest, AnnouncementsCarryTheirText) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<std::optional<std::string>> heard;
    // The observer writes to the local vector by reference and the center outlives the test, so it
    // has to be removed before the test returns.
    auto observer =
        center.addObserver(ui::Accessibility::announcementNotification, [&](const foundation::Notification& n) {
            auto it = n.userInfo.find(ui::Accessibility::announcementTextKey);
            if (it == n.userInfo.end()) {
                heard.emplace_back(std::nullopt);
            } else {
                // A value that is not a string gives null here and is recorded as nullopt.
                const auto* text = it->second.stringValue();
                heard.emplace_back(text ? std::optional<std::string>(*text) : std::nullopt);
            }
        });
    ui::Accessibility::postAnnouncement(std::string("저장했어요"));
    ui::Accessibility::postAnnouncement(std::nullopt);
    center.removeObserver(observer);
    // Asserted, since the lines after it index both entries.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::optional<std::string>("저장했어요"));
    EXPECT_EQ(heard[1], std::nullopt);
}

}  // namespace ui_accessibility_tests
