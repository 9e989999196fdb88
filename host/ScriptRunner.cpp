#include "ScriptRunner.h"

#include <algorithm>
#include <filesystem>

#include "ScreenShot.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "ui/Application.h"
#include "ui/Screen.h"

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

bool ScriptRunner::rootIs(Command::Root root) const {
    auto key = ui::Application::shared().keyWindow();
    auto controller = key ? key->rootViewController() : nullptr;
    bool isHost = controller && controller == app_.hostController();
    return root == Command::Root::host ? isHost : controller && !isHost;
}

void ScriptRunner::language(const std::string& code) {
    auto available = qev::Localize::availableLanguages(true);
    if (std::find(available.begin(), available.end(), code) == available.end()) {
        throw ScriptError("the module has no language " + quoteText(code) + "; it offers " +
                          (available.empty() ? std::string("none") : hostJoin(available)));
    }
    qev::Localize::setCurrentLanguage(code);
}

void ScriptRunner::shot(const std::string& file) {
    std::filesystem::path path = std::filesystem::absolute(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The driver's windows front first; the picture is drawn back to front.
    auto front = driver_.windows();
    std::vector<std::shared_ptr<ui::Window>> windows(front.rbegin(), front.rend());
    ScreenShot::write(windows, path, ui::Screen::main().scale());
    out_ << "shot: " << path.string() << std::endl;
}

bool ScriptRunner::run(const Command& command) {
    using Kind = Command::Kind;
    switch (command.kind) {
        case Kind::launch:
            app_.hostController()->launch();
            break;
        case Kind::settings:
            app_.hostController()->gotoSettings();
            break;
        case Kind::tap:
            driver_.tap(command.text, command.index);
            break;
        case Kind::tapAt:
            driver_.tapAt({command.x, command.y});
            break;
        case Kind::back:
            driver_.tapBack();
            break;
        case Kind::type:
            driver_.type(command.text);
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
        case Kind::quit:
            return false;
    }
    app_.settle();
    return true;
}

}  // namespace host
