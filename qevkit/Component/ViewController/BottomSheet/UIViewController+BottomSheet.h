#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"

namespace ui {
class ViewController;
}

// Attaching and removing pull-up sheets, on any view controller (the
// receiver becomes the sheet's parent). Main thread only.
namespace qev::UIViewController {

// Ends the editing in the receiver's view (the keyboard goes), then makes
// `sheet` a child of `receiver` and pins its view to the bottom of the
// receiver's view, showing `initialStickyPointOffset` of it (default:
// the bottom safe-area inset of the application's first window plus 106; 0
// without a window). Animated, the sheet rises in 0.3 s
// (BottomSheetController::Action::add) and `completion` gets the
// animation's finished flag once the sheet was told it moved to its
// parent; otherwise that happens at once with true. A receiver whose view
// is a table view cannot hold a sheet: FatalError. Attaching a removed
// sheet again replaces its constraints and its pan recogniser.
void addBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                              const std::shared_ptr<BottomSheetController>& sheet,
                              std::optional<double> initialStickyPointOffset = std::nullopt, bool animated = false,
                              std::function<void(bool)> completion = nullptr);

// Lowers `sheet` out of sight, then takes its view out and removes it from
// its parent: at once (completion true), or after a 0.3 s animation
// (BottomSheetController::Action::remove) whose finished flag `completion`
// gets; the sheet is kept alive until then. A sheet that is already
// leaving is not removed twice: the call only reports itself, and its
// completion gets false at once. Either way, once the call returns the
// receiver's rx().removeBottomSheetContoller() event fires (false).
void removeBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                                 const std::shared_ptr<BottomSheetController>& sheet, bool animated = false,
                                 std::function<void(bool)> completion = nullptr);

// How many sheets are attached to `receiver` (its children that are sheets,
// leaving ones included).
std::size_t attachedBottomSheets(const ui::ViewController& receiver);

}  // namespace qev::UIViewController
