#pragma once

#include <filesystem>
#include <memory>

#include "HostViewController.h"
#include "ui/WindowRoot.h"

namespace host {

struct HostOptions {
    // The system clock instead of the virtual one: waits take real time.
    bool realClock = false;
};

// The host application as the platform would start it: the main queue and
// its clock, the log, the main bundle (the executable's folder, where the
// build puts the host's Info.plist), a fresh sandbox home, the device
// profile, the event path, the module's fonts, and the key window with the
// host screen at its root, laid out and appeared.
//
// The sandbox is a new folder under the system's temporary folder, removed
// when the application ends, so every run starts from empty user defaults
// (a language chosen by one run does not leak into the next) and runs side
// by side do not share files.
//
// Log lines go to standard output with their exact text; warnings and
// errors also show on the host screen (the module reports there that it
// has no journey). One per process, main thread only.
class HostApplication {
public:
    explicit HostApplication(const HostOptions& options = {});
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    const std::shared_ptr<ui::WindowRoot>& window() const { return window_; }
    const std::shared_ptr<HostViewController>& hostController() const { return host_; }
    const std::filesystem::path& homeDirectory() const { return home_; }

    // Runs what is due now on the main queue, and what work in flight on
    // other queues brings back to it, and lays out every window, so what a
    // command changed is on screen. The clock does not move.
    void settle();

private:
    // Lets go of the windows and the log, removes the sandbox.
    void tearDown();

    std::filesystem::path home_;
    std::shared_ptr<ui::WindowRoot> window_;
    std::shared_ptr<HostViewController> host_;
};

}  // namespace host
