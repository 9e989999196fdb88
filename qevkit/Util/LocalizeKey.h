#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
class NavigationItem;
class TextField;
class TextView;
}  // namespace ui

// `localizeKey` of the five text-bearing platform types.
//
// Setting a key translates it once, with String::localized, and shows the
// result on a later turn of the main queue, even when the setter runs on
// the main thread; an absent key clears what is shown. The object is held
// until that turn. Reading returns what is shown now, never the key, so a
// read right after a set still gives the previous text. Later changes of
// language are not followed: screens that must follow them set the key
// again.
//
// A null object is ignored by the setters and reads as nothing.
namespace qev {

namespace UILabel {
// The label's text.
std::optional<std::string> localizeKey(const std::shared_ptr<ui::Label>& label);
void setLocalizeKey(const std::shared_ptr<ui::Label>& label, std::optional<std::string> key);
}  // namespace UILabel

namespace UIButton {
// The text of the button's title label.
std::optional<std::string> localizeKey(const std::shared_ptr<ui::Button>& button);
// Sets the title for the normal state.
void setLocalizeKey(const std::shared_ptr<ui::Button>& button, std::optional<std::string> key);
}  // namespace UIButton

namespace UITextView {
// The text view's text (a text view always has one, "" when cleared).
std::optional<std::string> localizeKey(const std::shared_ptr<ui::TextView>& textView);
void setLocalizeKey(const std::shared_ptr<ui::TextView>& textView, std::optional<std::string> key);
}  // namespace UITextView

namespace UITextField {
// The field's placeholder.
std::optional<std::string> localizeKey(const std::shared_ptr<ui::TextField>& textField);
void setLocalizeKey(const std::shared_ptr<ui::TextField>& textField, std::optional<std::string> key);
}  // namespace UITextField

namespace UINavigationItem {
// The item's title; an item keeps no absent title, so an empty one reads
// as nothing.
std::optional<std::string> localizeKey(const std::shared_ptr<ui::NavigationItem>& item);
void setLocalizeKey(const std::shared_ptr<ui::NavigationItem>& item, std::optional<std::string> key);
}  // namespace UINavigationItem

}  // namespace qev
