#pragma once

#include <optional>
#include <string>

namespace ui::Accessibility {

// What assistive technologies are told to read out. There is no screen
// reader here: an announcement is a notification on the default centre (no
// sender) that tests and the example host can observe.
inline constexpr const char* announcementNotification = "UIAccessibilityAnnouncementNotification";
// The user-info key of the announced text (absent when there is none).
inline constexpr const char* announcementTextKey = "UIAccessibilityAnnouncementTextKey";

// Posts the announcement of `text`, synchronously, on the calling thread.
void postAnnouncement(const std::optional<std::string>& text);

}  // namespace ui::Accessibility
