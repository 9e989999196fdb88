#pragma once

#include <memory>
#include <vector>

#include "ui/Device.h"
#include "ui/View.h"
#include "ui/WindowRoot.h"

namespace qev {

// The process-wide window toasts are shown in: at the greatest finite
// level, above every window of the host; transparent; taking no touches
// (user interaction off, so a tap goes to the window beneath) and never
// keeping the key status (made key, it hands it straight back to the window
// that was key when it was made).
//
// Windows here already follow the device's orientation, so it does not
// turn itself by a transform: it takes the device's size like every
// window, and a rotation only asks the current toast to lay out again on
// the next main-queue turn (its view reads the new size).
//
// Toast views are added with addSubview(view) of this class (not the
// plain view's): the window remembers them weakly and moves them to the
// top window when there is one (the last window of the application that is
// opaque, or, while the keyboard is up, the last one at all; never itself);
// when the keyboard shows they go to that window, and when it has hidden
// they come back here. Dead entries are dropped from the list.
//
// It joins the application's list again whenever it hosts a toast, so it
// still shows after the application forgot its windows. One per process,
// made on first use, never destroyed. Main thread only.
class ToastWindow : public ui::WindowRoot {
public:
    static ToastWindow& shared();

    explicit ToastWindow(std::weak_ptr<ui::WindowRoot> mainWindow);

    // Hosts `view`: here first, then in the top window when there is one.
    void addSubview(const std::shared_ptr<ui::View>& view);
    // Always true on a phone; the profile has no other idiom.
    bool shouldRotateManually() const { return true; }
    // The hosted views still alive, in the order they were added.
    std::vector<std::shared_ptr<ui::View>> originalSubviews() const;
    std::shared_ptr<ui::WindowRoot> mainWindow() const { return mainWindow_.lock(); }
    // Of the application's windows back to front, the last one that is
    // opaque (a fully opaque background; any while the keyboard is up);
    // none when that is this window.
    std::shared_ptr<ui::WindowRoot> topWindow() const;
    // Radians of an orientation: π upside down, π/2 landscape left,
    // −π/2 landscape right, else 0.
    static double angleForOrientation(ui::DeviceOrientation orientation);
    // After a change of orientation: the current toast lays out again on
    // the next main-queue turn.
    void handleRotate(ui::DeviceOrientation orientation);
    bool isStatusBarOrientationChanging() const { return isStatusBarOrientationChanging_; }

    // The root of the application delegate's window, except while the
    // orientation changes; none when that window is missing or is this one.
    std::shared_ptr<ui::ViewController> rootViewController() const;

    void becomeKeyWindow() override;
    std::string className() const override { return "ToastWindow"; }

private:
    void start();
    void keyboardWillShow();
    void keyboardDidHide();
    void dropDeadEntries();

    bool isStatusBarOrientationChanging_ = false;
    std::vector<std::weak_ptr<ui::View>> originalSubviews_;
    std::weak_ptr<ui::WindowRoot> mainWindow_;
};

}  // namespace qev
