#pragma once

#include <string>

namespace ui {

// Key input: what the simulated keyboard (and the test driver through it)
// sends to the first responder. Text fields and text views implement it
// next to their View base; the keyboard finds it on the first responder with
// a dynamic cast, so a responder that is not a TextInput gets no keys.
//
// Every call stands for something a person did, so an implementation treats
// it as a user edit: it asks its delegate, applies its own limits and sends
// its editing events, exactly as for typing. Setting text in code is a
// different path and sends none of them.
//
// Text is UTF-8. Main thread only.
class TextInput {
public:
    virtual ~TextInput() = default;

    // True when there is any text (a placeholder does not count).
    virtual bool hasText() const = 0;
    // Inserts `text` at the insertion point (the end unless the input keeps
    // a selection). The return key arrives as "\n": a single-line field
    // treats it as its return action instead of inserting it.
    virtual void insertText(const std::string& text) = 0;
    // Removes the character (grapheme cluster) before the insertion point;
    // nothing when there is no text.
    virtual void deleteBackward() = 0;
    // Pastes `text` as one change (a limit cuts the whole paste at once,
    // as it would cut a paste from the menu). By default the same as
    // insertText.
    virtual void paste(const std::string& text) { insertText(text); }
    // Removes all text as a person would (a clear button, select all and
    // delete): one change, with the editing events that go with it.
    virtual void clear() = 0;

protected:
    TextInput() = default;
    TextInput(const TextInput&) = default;
    TextInput& operator=(const TextInput&) = default;
};

}  // namespace ui
