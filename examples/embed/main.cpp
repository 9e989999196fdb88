// qev-embed: the smallest host application that embeds the installed module.
// It makes its window with its own root screen, hands the window to the
// module with launch(), waits on the main queue until the remittance home
// shows, writes that screen to a PNG and exits 0 (1 when the home never
// showed). Usage: qev-embed [shot.png]
#include <QEVKit/QEVKit.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/EventDispatcher.h"
#include "ui/Layer.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Driver.h"

namespace {

// The text of the remittance home's heading in the default language.
constexpr const char* remittanceHomeText = "Please select a payment method";

// Runs what is due on the main queue, and what other queues bring back to
// it, and lays the windows out.
void settle() {
    auto& queue = dispatch::MainQueue::shared();
    queue.drainWithBackground();
    for (const auto& window : ui::Application::shared().windows()) window->layoutIfNeeded();
    queue.drainWithBackground();
}

// The host's sandbox: a new folder for this run, removed at the end.
std::filesystem::path makeSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qev-embed-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a sandbox folder");
    return pattern;
}

int run(const std::string& shotPath) {
    // The main queue runs on this thread, on a virtual clock: the example
    // has no display to wait for, so time moves only when it says so.
    auto& queue = dispatch::MainQueue::shared();
    queue.bindToCurrentThread();
    queue.useVirtualClock();

    // The host's main bundle (its Info.plist) is the executable's folder.
    foundation::Bundle::setMainBundlePath(foundation::Bundle::executablePath().parent_path());
    const std::filesystem::path home = makeSandbox();
    foundation::Application::setHomeDirectory(home);
    ui::Layer::setAnimationEngine(&ui::AnimationEngine::shared());
    ui::EventDispatcher::install();

    // The host's own window and root screen.
    auto window = ui::WindowRoot::make();
    ui::Application::shared().setDelegateWindow(window);
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    settle();

    // The entry call, on the main thread; the module takes the window over.
    qev::QEV::shared().launch();

    ui::testing::Driver driver;
    bool shown = false;
    for (double waited = 0; waited < 10 && !shown; waited += 0.05) {
        settle();
        shown = driver.findByText(remittanceHomeText) != nullptr;
        if (!shown) driver.advance(0.05);
    }
    int status = 1;
    if (shown) {
        driver.snapshot(shotPath);
        std::printf("qev-embed: the remittance home is shown; shot: %s\n", shotPath.c_str());
        status = 0;
    } else {
        std::string texts;
        for (const auto& text : driver.visibleTexts()) texts += (texts.empty() ? "" : ", ") + text;
        std::fprintf(stderr, "qev-embed: the remittance home did not show; the screen holds: %s\n", texts.c_str());
    }

    ui::Application::shared().reset();
    window.reset();
    queue.reset();
    foundation::Application::setHomeDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string shotPath = argc > 1 ? argv[1] : "qev-embed.png";
    try {
        if (!qev::R::isBundleFound()) {
            std::fprintf(stderr, "qev-embed: the module's resource bundle was not found\n");
            return 1;
        }
        std::printf("qev-embed: resource bundle %s\n", qev::R::bundle()->bundlePath().c_str());
        return run(shotPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qev-embed: %s\n", e.what());
        return 1;
    }
}
