#include "ScriptRunner.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "JourneyStepper.h"
#include "Manager/UserManager.h"
#include "ScreenShot.h"
#include "Util/Localize.h"
#include "camera/CaptureDevice.h"
#include "camera/ImageFileDevice.h"
#include "dispatch/MainQueue.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/testing/Audit.h"

namespace host {

namespace {

// The clock step of a waiting expectation: short enough that a transition
// of a few tenths of a second is caught as soon as it ends.
constexpr double hostPollStep = 0.05;

std::string hostJoin(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

}  // namespace

ScriptRunner::ScriptRunner(HostApplication& app, std::ostream& out) : app_(app), out_(out) {}

std::string ScriptRunner::screenTexts() const {
    std::vector<std::string> texts;
    for (const auto& t : driver_.visibleTexts()) texts.push_back(quoteText(t));
    return texts.empty() ? "no text" : hostJoin(texts);
}

template <class Predicate>
bool ScriptRunner::waitUntil(Predicate met) {
    app_.settle();
    if (met()) return true;
    for (double waited = 0; waited < expectTimeout; waited += hostPollStep) {
        driver_.advance(hostPollStep);
        app_.settle();
        if (met()) return true;
    }
    return false;
}

bool ScriptRunner::screensAtRest() const {
    for (const auto& window : ui::Application::shared().windows()) {
        // The root, what it presents and what that presents, and every
        // navigation stack among them.
        for (auto controller = window->rootViewController(); controller;
             controller = controller->presentedViewController()) {
            if (controller->isBeingPresented() || controller->isBeingDismissed()) return false;
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
                if (navigation->isTransitioning()) return false;
            }
        }
    }
    return true;
}

bool ScriptRunner::movingInPlace(const std::shared_ptr<ui::View>& view) const {
    const auto& engine = ui::AnimationEngine::shared();
    for (auto v = view; v; v = v->superview()) {
        if (engine.blocksInteraction(*v->layer())) return true;
    }
    return false;
}

bool ScriptRunner::rootIs(Command::Root root) const {
    auto key = ui::Application::shared().keyWindow();
    auto controller = key ? key->rootViewController() : nullptr;
    bool isHost = controller && controller == app_.hostController();
    return root == Command::Root::host ? isHost : controller && !isHost;
}

std::optional<bool> ScriptRunner::controlEnabled(const std::string& target) const {
    std::shared_ptr<ui::View> view = driver_.findById(target);
    if (!view) view = driver_.findByText(target);
    // A text usually sits in its control's label: the control is above it.
    for (; view; view = view->superview()) {
        if (auto control = std::dynamic_pointer_cast<ui::Control>(view)) return control->isEnabled();
    }
    return std::nullopt;
}

void ScriptRunner::startJourney(const std::string& name) {
    auto step = hostJourneyRootStep(name);
    if (!step) throw ScriptError("no journey " + quoteText(name));
    app_.hostController()->startJourney(*step);
}

void ScriptRunner::language(const std::string& code) {
    auto available = qev::Localize::availableLanguages(true);
    if (std::find(available.begin(), available.end(), code) == available.end()) {
        throw ScriptError("the module has no language " + quoteText(code) + "; it offers " +
                          (available.empty() ? std::string("none") : hostJoin(available)));
    }
    qev::Localize::setCurrentLanguage(code);
}

void ScriptRunner::cameraImage(const std::string& file) {
    std::filesystem::path path(file);
    if (path.is_relative() && !scriptFolder_.empty()) path = scriptFolder_ / path;
    try {
        camera::ImageFileDevice::shared()->loadFile(path.string());
    } catch (const std::exception& e) {
        throw ScriptError("the camera cannot show " + quoteText(file) + ": " + e.what());
    }
}

void ScriptRunner::shot(const std::string& file) {
    std::filesystem::path path = std::filesystem::absolute(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The driver's windows front first; the picture is drawn back to front.
    auto front = driver_.windows();
    std::vector<std::shared_ptr<ui::Window>> windows(front.rbegin(), front.rend());
    ScreenShot::write(windows, path, ui::Screen::main().scale());
    out_ << "shot: " << path.string() << std::endl;
    lastShot_ = path.stem().string();
}

void ScriptRunner::audit(bool withNotes) {
    std::size_t failures = 0;
    const char* style = ui::Device::current().profile().style == ui::UserInterfaceStyle::dark ? "dark" : "light";
    const auto language = qev::Localize::currentLanguage();
    for (const auto& finding : ui::testing::audit(driver_)) {
        const auto line = finding.line();
        if (finding.level == ui::testing::AuditLevel::note) {
            if (withNotes) out_ << "audit: " << line << "\n";
        } else if (const auto* reason = allowed_.reasonFor(lastShot_, language, style, line)) {
            out_ << "audit: allowed (" << *reason << "): " << line << "\n";
        } else {
            ++failures;
            out_ << "audit: " << line << "\n";
        }
    }
    out_ << std::flush;
    if (failures > 0) {
        throw ScriptError("wanted a screen the audit finds sound; it finds " + std::to_string(failures) +
                          " fault(s), printed above");
    }
}

bool ScriptRunner::run(const Command& command) {
    using Kind = Command::Kind;
    // A person waits for a screen that is still sliding in or out before
    // touching it: so does every command that touches the screen.
    switch (command.kind) {
        case Kind::tap:
        case Kind::tapAt:
        case Kind::back:
        case Kind::type:
        case Kind::paste:
        case Kind::delete_:
        case Kind::clear:
        case Kind::swipe:
        case Kind::drag:
        case Kind::shot:
        case Kind::dump:
        case Kind::audit:
            waitUntil([this] { return screensAtRest(); });
            break;
        default:
            break;
    }
    switch (command.kind) {
        case Kind::launch:
            app_.hostController()->launch();
            break;
        case Kind::settings:
            app_.hostController()->gotoSettings();
            break;
        case Kind::tap: {
            // A view still moving into place (a sheet rising) takes no
            // touches yet: wait for it as a person would.
            auto target = driver_.find(command.text, command.index);
            waitUntil([&] { return !movingInPlace(target); });
            driver_.tap(target);
            break;
        }
        case Kind::tapAt:
            driver_.tapAt({command.x, command.y});
            break;
        case Kind::back:
            driver_.tapBack();
            break;
        case Kind::type:
            driver_.type(command.text);
            break;
        case Kind::paste:
            driver_.paste(command.text);
            break;
        case Kind::delete_:
            driver_.deleteBackward(static_cast<int>(command.index));
            break;
        case Kind::clear:
            driver_.clearText();
            break;
        case Kind::swipe:
            driver_.swipe(command.direction, command.hasTarget ? driver_.find(command.text) : nullptr);
            break;
        case Kind::drag:
            driver_.drag(driver_.find(command.text), command.x, command.y);
            break;
        case Kind::wait:
            driver_.advance(command.x);
            break;
        case Kind::expect:
            if (!waitUntil([&] { return driver_.findByText(command.text, ui::testing::TextMatch::contains); })) {
                throw ScriptError("wanted " + quoteText(command.text) + " on screen; it is not there");
            }
            break;
        case Kind::expectNot:
            if (!waitUntil([&] { return !driver_.findByText(command.text, ui::testing::TextMatch::contains); })) {
                throw ScriptError("wanted no " + quoteText(command.text) + " on screen; it is still there");
            }
            break;
        case Kind::expectRoot:
            if (!waitUntil([&] { return rootIs(command.root); })) {
                auto key = ui::Application::shared().keyWindow();
                auto controller = key ? key->rootViewController() : nullptr;
                std::string actual = !controller                           ? "the key window has no root"
                                     : controller == app_.hostController() ? "the host screen is the root"
                                                                           : controller->className() + " is the root";
                throw ScriptError(std::string("wanted the ") +
                                  (command.root == Command::Root::host ? "host screen" : "module") +
                                  " at the window's root; " + actual);
            }
            break;
        case Kind::expectEnabled:
        case Kind::expectDisabled: {
            const bool wanted = command.kind == Kind::expectEnabled;
            std::optional<bool> enabled;
            waitUntil([&] {
                enabled = controlEnabled(command.text);
                return enabled == wanted;
            });
            if (enabled != wanted) {
                if (!enabled) throw ScriptError("wanted a control " + quoteText(command.text) + "; there is none");
                throw ScriptError("wanted " + quoteText(command.text) + (wanted ? " enabled" : " disabled") +
                                  "; it is " + (wanted ? "disabled" : "enabled"));
            }
            break;
        }
        case Kind::journey:
            startJourney(command.text);
            break;
        case Kind::authenticated:
            qev::UserManager::shared().rx().isAlreadyAuthenticated().accept(command.on);
            break;
        case Kind::cameraImage:
            cameraImage(command.text);
            break;
        case Kind::cameraFail: {
            auto device = camera::ImageFileDevice::shared();
            if (command.failure) {
                device->injectFailure(*command.failure);
            } else {
                device->clearFailures();
            }
            break;
        }
        case Kind::cameraPermission:
            camera::CaptureDevice::setAuthorizationStatus(camera::MediaType::video, command.permission);
            break;
        case Kind::style:
            driver_.setStyle(command.style);
            break;
        case Kind::language:
            language(command.text);
            break;
        case Kind::shot:
            app_.settle();
            shot(command.text);
            break;
        case Kind::dump:
            app_.settle();
            out_ << driver_.dump() << std::flush;
            break;
        case Kind::audit:
            app_.settle();
            audit(command.on);
            break;
        case Kind::rotate:
            driver_.rotate(command.orientation);
            break;
        case Kind::quit:
            return false;
    }
    app_.settle();
    return true;
}

}  // namespace host
