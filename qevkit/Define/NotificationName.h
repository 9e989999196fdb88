#pragma once

#include <string>

namespace qev::Notification::Name {

// The localiser's language-change notification, "QEVLanguageChangeNotification".
const std::string& languageChanged();

}  // namespace qev::Notification::Name
