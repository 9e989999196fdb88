/*
 * Connects localisation keys to the text of five platform controls. Each setter gives its object,
 * the key and a small control-specific lambda to localizeKeyDefer, which queues one block on the
 * main queue; that block translates the key and passes the result to the lambda. The getters skip
 * this path and read the control directly on the calling thread. The key lives only in the queued
 * block and is gone once it has run.
 */
#include "Util/LocalizeKey.h"

#include <utility>

#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace qev {

namespace {

// The translation happens inside the block, so the lookup sees the
// language current on that turn, as the deferred block of the platform
// property does.
std::optional<std::string> localizeKeyTranslation(const std::optional<std::string>& key) {
    // An absent key skips the lookup and travels on as nullopt, so each lambda decides how its
    // control is cleared.
    if (!key) return std::nullopt;
    // This overload searches the module's own bundle, not the host's main one. A key without an
    // entry comes back as itself, so the control shows the raw key.
    return String::localized(*key);
}

template <class Object, class Apply>
void localizeKeyDefer(const std::shared_ptr<Object>& object, std::optional<std::string> key, Apply apply) {
    if (!object) return;
    // The block owns copies of the pointer, key and lambda, because the setter may have returned
    // before it runs.
    dispatch::MainQueue::shared().async(
        [object, key = std::move(key), apply] { apply(*object, localizeKeyTranslation(key)); });
}

}  // namespace

namespace UILabel {
std::optional<std::string> localizeKey(const std::shared_ptr<ui::Label>& label) {
    if (!label) return std::nullopt;
    return label->text();
}
void setLocalizeKey(const std::shared_ptr<ui::Label>& label, std::optional<std::string> key) {
    localizeKeyDefer(label, std::move(key),
                     [](ui::Label& l, std::optional<std::string> text) { l.setText(std::move(text)); });
}
}  // namespace UILabel

namespace UIButton {
std::optional<std::string> localizeKey(const std::shared_ptr<ui::Button>& button) {
    // The title label can be null too, so it is tested before its text is read.
    if (!button || !button->titleLabel()) return std::nullopt;
    return button->titleLabel()->text();
}
void setLocalizeKey(const std::shared_ptr<ui::Button>& button, std::optional<std::string> key) {
    localizeKeyDefer(button, std::move(key), [](ui::Button& b, std::optional<std::string> text) {
        b.setTitle(std::move(text), ui::ControlState::normal);
    });
}
}  // namespace UIButton

namespace UITextView {
std::optional<std::string> localizeKey(const std::shared_ptr<ui::TextView>& textView) {
    if (!textView) return std::nullopt;
    return textView->text();
}
void setLocalizeKey(const std::shared_ptr<ui::TextView>& textView, std::optional<std::string> key) {
    localizeKeyDefer(textView, std::move(key),
                     [](ui::TextView& v, std::optional<std::string> text) { v.setText(std::move(text)); });
}
}  // namespace UITextView

namespace UITextField {
std::optional<std::string> localizeKey(const std::shared_ptr<ui::TextField>& textField) {
    if (!textField) return std::nullopt;
    return textField->placeholder();
}
void setLocalizeKey(const std::shared_ptr<ui::TextField>& textField, std::optional<std::string> key) {
    localizeKeyDefer(textField, std::move(key),
                     [](ui::TextField& f, std::optional<std::string> text) { f.setPlaceholder(std::move(text)); });
}
}  // namespace UITextField

namespace UINavigationItem {
std::optional<std::string> localizeKey(const std::shared_ptr<ui::NavigationItem>& item) {
    if (!item || item->title().empty()) return std::nullopt;
    return item->title();
}
void setLocalizeKey(const std::shared_ptr<ui::NavigationItem>& item, std::optional<std::string> key) {
    localizeKeyDefer(item, std::move(key), [](ui::NavigationItem& i, std::optional<std::string> text) {
        // This setter gets a plain string, so an absent key becomes "", which the getter above
        // turns back into nullopt.
        i.setTitle(text.value_or(std::string()));
    });
}
}  // namespace UINavigationItem

}  // namespace qev
