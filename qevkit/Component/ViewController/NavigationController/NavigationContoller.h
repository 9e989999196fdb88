#pragma once

#include <memory>

#include "ui/NavigationController.h"

namespace qev {

// The navigation controller of every journey: a flat opaque bar (empty
// background and shadow images, not translucent, so the bar's own
// background colour and a sheet's clear bar show), the "arrow2_left" back
// indicator, matched-view transitions, and the status-bar style of the
// screen on top.
//
// Its first load sets the back indicator (and its transition mask) of the
// process-wide bar appearance, so it applies to every navigation bar shown
// afterwards, the host's included, and stays after the journey ends. A
// missing "arrow2_left" throws qev::FatalError from that load. Main thread
// only.
class NavigationContoller : public ui::NavigationController {
public:
    NavigationContoller() = default;
    ~NavigationContoller() override;

    // With `root` (if any) as the bottom of the stack.
    static std::shared_ptr<NavigationContoller> make(const std::shared_ptr<ui::ViewController>& root = nullptr);

    void viewDidLoad() override;
    // The top screen's style; the default with an empty stack.
    ui::StatusBarStyle preferredStatusBarStyle() const override;
    std::string className() const override { return "NavigationContoller"; }
};

}  // namespace qev
