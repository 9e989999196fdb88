/*
 * Posts the text in a notification's user info; an empty string still gets its key, only nullopt
 * leaves it out.
 */
#include "ui/Accessibility.h"

#include "foundation/NotificationCenter.h"

namespace ui::Accessibility {

void postAnnouncement(const std::optional<std::string>& text) {
    foundation::Value::Dictionary userInfo;
    if (text) userInfo.emplace(announcementTextKey, *text);
    foundation::NotificationCenter::defaultCenter().post(announcementNotification, nullptr, std::move(userInfo));
}

}  // namespace ui::Accessibility
