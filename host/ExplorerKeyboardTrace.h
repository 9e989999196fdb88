#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class ScrollView;
class View;
}  // namespace ui

namespace host {

// The explorer's judge "the keyboard leaves no trace". It follows the
// settled states of one path: where a field took the keyboard and the
// editing then ended with no drag on the way, each scroll view shown must
// be back where it was before the field took the keyboard (within the
// range it has now), unless the field edited would lie out of sight there;
// then the content may stay only as far up as keeps that field in sight
// (as far as anything does: a sheet opened since may lie over it).
class ExplorerKeyboardTrace {
public:
    // After each settled state of the path, with the command that led to it
    // ("" for the start). Returns what is wrong with this state, or "".
    std::string observe(const std::string& command);

private:
    std::string judge() const;

    struct Place {
        std::weak_ptr<ui::ScrollView> scroll;
        gfx::Point offset;
    };
    // Where the scroll views were at the last state without the keyboard.
    std::vector<Place> before_;
    bool known_ = false;
    bool editing_ = false;
    bool dragged_ = false;
    std::weak_ptr<ui::View> field_;
};

}  // namespace host
