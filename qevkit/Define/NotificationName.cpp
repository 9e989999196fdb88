/*
 * Gives the localiser's constant as one std::string, built on first use.
 */
#include "Define/NotificationName.h"

#include "Util/Localize.h"

namespace qev::Notification::Name {

const std::string& languageChanged() {
    static const std::string name = QEVLanguageChangeNotification;
    return name;
}

}  // namespace qev::Notification::Name
