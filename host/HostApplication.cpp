#include "HostApplication.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "Interface/QEV.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/Logger.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/EventDispatcher.h"
#include "ui/Layer.h"

namespace host {

namespace {

// A new empty folder for this run's sandbox.
std::filesystem::path hostMakeSandbox() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "qev-host-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot make a sandbox folder under " + base.string());
    }
    return pattern;
}

}  // namespace

HostApplication::HostApplication(const HostOptions& options) {
    auto& queue = dispatch::MainQueue::shared();
    queue.bindToCurrentThread();
    if (options.realClock) {
        queue.useSystemClock();
    } else {
        queue.useVirtualClock();
    }

    // Every line keeps its exact text on standard output; what the module
    // warns about also reaches the screen. The sink may run on any thread,
    // so the screen hears it on the main queue.
    std::weak_ptr<HostViewController> screen;
    host_ = std::make_shared<HostViewController>();
    screen = host_;
    foundation::Logger::shared().setSink([screen](foundation::Logger::Level level, std::string_view message) {
        std::fwrite(message.data(), 1, message.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        if (level < foundation::Logger::Level::warning) return;
        dispatch::MainQueue::shared().async([screen, text = std::string(message)] {
            if (auto s = screen.lock()) s->showReport(text);
        });
    });

    // The host's own folder holds its Info.plist (the build copies it
    // beside the executable).
    foundation::Bundle::setMainBundlePath(foundation::Bundle::executablePath().parent_path());
    if (foundation::Bundle::main()->infoDictionary().empty()) {
        std::fprintf(stderr, "qev-host: no Info.plist beside the executable; the module serves production\n");
    }
    try {
        home_ = hostMakeSandbox();
        foundation::Application::setHomeDirectory(home_);

        ui::Device::current().setProfile(ui::DeviceProfile::withHomeIndicator());
        ui::Layer::setAnimationEngine(&ui::AnimationEngine::shared());
        ui::EventDispatcher::install();

        // Making the module's instance registers its fonts, which the host
        // screen uses too.
        (void)qev::QEV::shared();

        window_ = ui::WindowRoot::make();
        ui::Application::shared().setDelegateWindow(window_);
        window_->setRootViewController(host_);
        window_->makeKeyAndVisible();
        settle();
    } catch (...) {
        // No destructor runs for a half-made application: undo here.
        tearDown();
        throw;
    }
}

HostApplication::~HostApplication() {
    tearDown();
}

void HostApplication::tearDown() {
    foundation::Logger::shared().setSink(nullptr);
    ui::Application::shared().reset();
    window_.reset();
    host_.reset();
    dispatch::MainQueue::shared().reset();
    foundation::Application::setHomeDirectory({});
    if (!home_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
}

void HostApplication::settle() {
    // Work the module started on other queues (a settling delay, a
    // measurement) comes back to the main queue; a script waits for it
    // instead of guessing a wait.
    auto& queue = dispatch::MainQueue::shared();
    queue.drainWithBackground();
    for (const auto& w : ui::Application::shared().windows()) w->layoutIfNeeded();
    // Layout may have queued work of its own (appearance, intrinsic sizes).
    queue.drainWithBackground();
}

}  // namespace host
