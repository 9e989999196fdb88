#include "ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "GroupedNumber.h"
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
#include "ui/Keyboard.h"
#include "ui/Renderer.h"
#include "ui/Responder.h"
#include "ui/ScrollView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Audit.h"
#include "ui/testing/ReportText.h"

namespace host {

namespace {

// Work a screen puts off for a moment to finish laying itself out (the
// remittance home sizes its scroll content 0.1 s after a layout) is part of
// settling: an audit waits for one-shot work put off by this much or less.
// A longer timer (a countdown's next second, a timeout) is not.
constexpr double hostSettleHorizon = 0.25;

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

std::string ScriptRunner::notWhole(const std::string& target) const {
    std::shared_ptr<ui::View> view = driver_.findById(target);
    if (!view) view = driver_.findByText(target);
    if (!view) return "there is none";
    auto window = view->window();
    const gfx::Rect rect = view->convertTo(view->bounds(), nullptr);
    // What shows of it: the window, cut by every ancestor that clips (a
    // scroll view's edges).
    gfx::Rect seen = window->bounds();
    for (auto up = view->superview(); up; up = up->superview()) {
        if (up->clipsToBounds()) seen = seen.intersection(up->convertTo(up->bounds(), nullptr));
    }
    auto where = [](const gfx::Rect& r) {
        std::ostringstream os;
        os << "(" << r.minX() << " " << r.minY() << "; " << r.width() << " " << r.height() << ")";
        return os.str();
    };
    constexpr double tolerance = 0.75;
    if (seen.isNull() || !seen.insetBy(-tolerance, -tolerance).contains(rect)) {
        return "it lies at " + where(rect) + ", and what shows of it is " + (seen.isNull() ? "nothing" : where(seen));
    }
    // Nothing in front of it takes a touch on it: at its centre and near its
    // corners a finger reaches it, a view inside it or one that holds it. A
    // dim view over all of what shows it is seen through (the screen behind
    // a sheet).
    const gfx::Rect inner = rect.insetBy(std::min(2.0, rect.width() / 4), std::min(2.0, rect.height() / 4));
    for (const gfx::Point point : {gfx::Point{rect.midX(), rect.midY()}, gfx::Point{inner.minX(), inner.minY()},
                                   gfx::Point{inner.maxX(), inner.minY()}, gfx::Point{inner.minX(), inner.maxY()},
                                   gfx::Point{inner.maxX(), inner.maxY()}}) {
        auto hit = window->hitTest(point, nullptr);
        if (!hit || hit == view || hit->isDescendant(*view) || view->isDescendant(*hit)) continue;
        const gfx::Rect over = hit->convertTo(hit->bounds(), nullptr);
        if (over.insetBy(-tolerance, -tolerance).contains(seen) &&
            hit->backgroundColor().rgba(hit->traitCollection().colorStyle()).alpha < 1) {
            continue;
        }
        return hit->className() + " at " + where(over) + " lies over it at " + where(rect);
    }
    return "";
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
    lastShot_ = path.stem().string();
    // The count of the screen left goes before the next screen's shot; a
    // shot of the screen audit-each has been counting for keeps it going.
    if (lastShot_ != allowedScreen_) sumUpAllowed();
    out_ << "shot: " << path.string() << std::endl;
}

void ScriptRunner::waitUntilStill(bool finishing) {
    std::shared_ptr<ui::View> moving;
    bool putOff = false;
    const double before = dispatch::MainQueue::shared().now();
    // The time spent here is taken out of the script's next wait: the
    // moments a script pictures stay where its waits put them.
    struct Debt {
        double& debt;
        double before;
        ~Debt() {
            // On the real clock the time is a person's, not the script's.
            const auto& queue = dispatch::MainQueue::shared();
            if (queue.isVirtualClock()) debt += std::max(0.0, queue.now() - before);
        }
    } debt{clockDebt_, before};
    const bool still = waitUntil([&] {
        moving = nullptr;
        putOff = false;
        if (!screensAtRest()) return false;
        moving = driver_.movingView();
        if (moving) return false;
        putOff = finishing && finishesSoon();
        return !putOff;
    });
    if (still) return;
    std::string what = moving   ? moving->className()
                       : putOff ? std::string("work put off for a moment keeps coming")
                                : std::string("a presentation or a push");
    if (moving && !moving->accessibilityIdentifier().empty()) what += " id=" + moving->accessibilityIdentifier();
    throw ScriptError("the screen is still moving " + ui::testing::report::number(expectTimeout) + " seconds later (" + what +
                      (moving ? " is animating" : "") + "); a picture or an audit of it shows a moment nobody stops at");
}

bool ScriptRunner::finishesSoon() const {
    const auto& queue = dispatch::MainQueue::shared();
    return queue.nextShortTimerDue(hostSettleHorizon).has_value();
}

std::size_t ScriptRunner::screenSignature() const {
    std::size_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::size_t value) { hash = (hash ^ value) * 1099511628211ull; };
    const auto mixText = [&mix](const std::string& text) { mix(std::hash<std::string>{}(text)); };
    const auto mixDouble = [&mix](double value) { mix(std::hash<double>{}(value)); };
    const auto mixRect = [&mixDouble](const gfx::Rect& r) {
        mixDouble(r.origin.x);
        mixDouble(r.origin.y);
        mixDouble(r.size.width);
        mixDouble(r.size.height);
    };
    const auto& keyboard = ui::Keyboard::shared();
    mix(keyboard.isVisible());
    if (keyboard.isVisible()) mixRect(keyboard.frame());
    mix(static_cast<std::size_t>(ui::Device::current().profile().style));
    mixText(qev::Localize::currentLanguage());
    const auto responder = keyboard.inputResponder();
    // The views: what the audit reads besides the pixels (where each is,
    // whether it takes touches, is enabled, edited, what text it holds).
    std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
        mixText(view->className());
        mix(view->isHidden());
        if (view->isHidden()) return;
        mixRect(view->convertTo(view->bounds(), nullptr));
        mixDouble(view->alpha());
        mix(view->isUserInteractionEnabled());
        mix(view->clipsToBounds());
        mix(view->gestureRecognizers().size());
        mixText(view->accessibilityIdentifier());
        mix(responder && responder.get() == static_cast<ui::Responder*>(view.get()));
        if (auto control = std::dynamic_pointer_cast<ui::Control>(view)) mix(control->isEnabled());
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view)) {
            mixDouble(scroll->contentSize().width);
            mixDouble(scroll->contentSize().height);
            mix(scroll->isScrollEnabled());
        }
        if (auto text = ui::testing::visibleText(*view)) mixText(*text);
        mix(view->subviews().size());
        for (const auto& sub : view->subviews()) visit(sub);
    };
    for (const auto& window : driver_.windows()) {
        mixRect(window->frame());
        visit(window);
        // The pixels at one per point: colours the views' states do not say.
        const gfx::Image image = ui::Renderer::renderWindow(*window, 1);
        if (image.isEmpty()) continue;
        // Read in place: a copy of every pixel would be a megabyte more that
        // each of the explorer's forked copies writes page by page.
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const auto p = image.pixelAt(x, y);
                mix((std::uint32_t(p.r) << 24) | (std::uint32_t(p.g) << 16) | (std::uint32_t(p.b) << 8) | p.a);
            }
        }
    }
    return hash;
}

const std::vector<ui::testing::AuditFinding>& ScriptRunner::findings(std::size_t signature) {
    if (auditedSignature_ != signature) {
        auditedFindings_ = ui::testing::audit(driver_);
        auditedSignature_ = signature;
    }
    return auditedFindings_;
}

void ScriptRunner::addTypedTexts(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (text.size() >= 4 && std::find(typed_.begin(), typed_.end(), text) == typed_.end()) typed_.push_back(text);
    }
}

std::string ScriptRunner::redacted(std::string line) const {
    static const std::string mark = "<typed>";
    for (const auto& typed : typed_) {
        // As typed, or a number as the module shows it; looked for again
        // after the mark, which may hold the typed text itself.
        for (auto at = findTypedText(line, typed); at.first != std::string::npos;
             at = findTypedText(line, typed, at.first + mark.size())) {
            line.replace(at.first, at.second - at.first, mark);
        }
    }
    return line;
}

std::size_t ScriptRunner::print(const std::vector<ui::testing::AuditFinding>& found, const std::string& prefix,
                                const std::string& screen, bool withNotes, bool recount) {
    // The count of the screen audited before is printed before anything of
    // this one.
    if (!verbose_ && screen != allowedScreen_) {
        sumUpAllowed();
        allowedScreen_ = screen;
    }
    std::size_t failures = 0;
    const char* style = ui::Device::current().profile().style == ui::UserInterfaceStyle::dark ? "dark" : "light";
    const auto language = qev::Localize::currentLanguage();
    for (const auto& finding : found) {
        // A text the module shows back (a number typed, in a label) is
        // never printed: reports name what was typed only by its length.
        const auto line = redacted(finding.line());
        if (finding.level == ui::testing::AuditLevel::note) {
            if (withNotes) out_ << prefix << line << "\n";
        } else if (const auto* reason = allowed_.reasonFor(screen, language, style, line)) {
            if (verbose_) {
                out_ << prefix << "allowed (" << *reason << "): " << line << "\n";
            } else if (recount || allowedCounted_[screen].count(line) == 0) {
                allowedWaiting_.insert(line);
            }
        } else {
            ++failures;
            out_ << prefix << line << "\n";
        }
    }
    out_ << std::flush;
    return failures;
}

void ScriptRunner::sumUpAllowed() {
    if (allowedWaiting_.empty()) return;
    auto& counted = allowedCounted_[allowedScreen_];
    // "more" when every finding counted is new to a screen counted before.
    const bool more = !counted.empty() && std::none_of(allowedWaiting_.begin(), allowedWaiting_.end(),
                                                       [&](const std::string& line) { return counted.count(line) > 0; });
    const std::size_t count = allowedWaiting_.size();
    // Starts as a finding accepted one by one does ("audit: allowed ("):
    // what reads the output skips both alike.
    out_ << "audit: allowed (by the --allowed list; --verbose prints them): " << count << (more ? " more" : "")
         << (count == 1 ? " finding" : " findings") << " on "
         << (allowedScreen_.empty() ? std::string("the screen before any shot") : allowedScreen_) << std::endl;
    counted.insert(allowedWaiting_.begin(), allowedWaiting_.end());
    allowedWaiting_.clear();
}

void ScriptRunner::audit(bool withNotes) {
    const std::size_t failures = print(findings(screenSignature()), "audit: ", lastShot_, withNotes, true);
    sumUpAllowed();
    if (failures > 0) {
        throw ScriptError("wanted a screen the audit finds sound; it finds " + std::to_string(failures) +
                          " fault(s), printed above");
    }
}

bool ScriptRunner::layoutPending() const {
    std::function<bool(const ui::View&)> dirty = [&](const ui::View& view) {
        if (view.needsLayout()) return true;
        for (const auto& sub : view.subviews()) {
            if (!sub->isHidden() && dirty(*sub)) return true;
        }
        return false;
    };
    for (const auto& window : driver_.windows()) {
        if (dirty(*window)) return true;
    }
    return false;
}

void ScriptRunner::auditPending(bool wait) {
    if (!pending_) return;
    app_.settle();
    if (wait) {
        try {
            waitUntilStill(true);
        } catch (const ScriptError& e) {
            lateFailures_.push_back({pending_->where, pending_->source, e.what(), screenTexts()});
            pending_.reset();
            return;
        }
    } else if (!screensAtRest() || driver_.movingView() || finishesSoon()) {
        return;
    }
    auditOwed();
}

void ScriptRunner::auditOwed() {
    const Pending owed = *pending_;
    pending_.reset();
    // Known already: the same screen as the last audit, whose findings were
    // printed then.
    const std::size_t signature = screenSignature();
    if (auditedSignature_ == signature) return;
    const std::size_t failures = print(findings(signature), "audit after " + owed.where + " (" + owed.source + "): ",
                                       owed.screen, false, false);
    if (failures > 0) {
        lateFailures_.push_back({owed.where, owed.source,
                                 "wanted a screen the audit finds sound once it settles; it finds " +
                                     std::to_string(failures) + " fault(s), printed above",
                                 screenTexts()});
    }
}

void ScriptRunner::waitAuditing(double seconds) {
    if (!pending_) return driver_.advance(seconds);
    // The clock moves as one wait would; the audit runs at the first step
    // where the screen has stopped.
    // The clock ends where one advance would put it, to the last bit: every
    // timer due inside fires at its own time either way, and a later moment
    // of the script (a shot of a countdown, a progress bar) stays the same.
    auto& queue = dispatch::MainQueue::shared();
    const double end = queue.now() + seconds;
    while (pending_ && queue.now() + hostPollStep < end) {
        driver_.advance(hostPollStep);
        // Nothing is laid out or drained between the steps, as a single
        // wait would not: a layout run earlier would start what it animates
        // earlier. The audit runs at a step where nothing waits for a layout.
        if (!layoutPending() && screensAtRest() && !driver_.movingView() && !finishesSoon()) auditOwed();
    }
    if (end > queue.now()) driver_.advance(end - queue.now());
}

std::vector<ScriptRunner::LateFailure> ScriptRunner::takeLateFailures() {
    std::vector<LateFailure> out;
    out.swap(lateFailures_);
    return out;
}

void ScriptRunner::finish() {
    auditPending(true);
    sumUpAllowed();
}

bool ScriptRunner::changesScreen(Command::Kind kind) {
    using Kind = Command::Kind;
    switch (kind) {
        case Kind::launch:
        case Kind::settings:
        case Kind::journey:
        case Kind::authenticated:
        case Kind::tap:
        case Kind::tapAt:
        case Kind::back:
        case Kind::type:
        case Kind::paste:
        case Kind::delete_:
        case Kind::clear:
        case Kind::swipe:
        case Kind::drag:
        case Kind::language:
        case Kind::style:
        case Kind::rotate:
            return true;
        default:
            return false;
    }
}

bool ScriptRunner::run(const Command& command, const std::string& where, const std::string& upcomingShot) {
    using Kind = Command::Kind;
    // An audit still owed runs before anything but a wait or an expectation
    // acts on, or pictures, the screen, if the screen has settled by then;
    // before an `audit` or the end, once it settles. A screen the script
    // leaves, or pictures, while it still moves is not one a person stops at
    // (an `audit` after the shot judges it settled), and waiting for it
    // there would move every later moment of the script and its shots.
    switch (command.kind) {
        case Kind::wait:
        case Kind::expect:
        case Kind::expectNot:
        case Kind::expectRoot:
        case Kind::expectEnabled:
        case Kind::expectDisabled:
        case Kind::expectWhole:
            break;
        case Kind::audit:
        case Kind::quit:
            auditPending(true);
            break;
        default:
            auditPending(false);
            pending_.reset();
            break;
    }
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
            addTypedTexts({command.text});
            break;
        case Kind::paste:
            driver_.paste(command.text);
            addTypedTexts({command.text});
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
        case Kind::wait: {
            const double owed = std::min(clockDebt_, command.x);
            clockDebt_ -= owed;
            waitAuditing(command.x - owed);
            break;
        }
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
        case Kind::expectWhole: {
            std::string why;
            waitUntil([&] {
                why = notWhole(command.text);
                return why.empty();
            });
            if (!why.empty()) throw ScriptError("wanted " + quoteText(command.text) + " whole and in sight; " + why);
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
            waitUntilStill();
            shot(command.text);
            break;
        case Kind::dump:
            app_.settle();
            out_ << driver_.dump() << std::flush;
            break;
        case Kind::audit:
            waitUntilStill(true);
            audit(command.on);
            break;
        case Kind::rotate:
            driver_.rotate(command.orientation);
            if (command.thenOrientation) {
                // Turned back once the screen is still, as a person looks
                // before turning the phone again.
                app_.settle();
                waitUntilStill();
                driver_.rotate(*command.thenOrientation);
            }
            break;
        case Kind::quit:
            return false;
    }
    app_.settle();
    if (auditEach_ && changesScreen(command.kind)) {
        // A typed text is never printed: the line shows its length.
        std::string source = command.source;
        if (command.kind == Kind::type || command.kind == Kind::paste) {
            source = std::string(command.kind == Kind::type ? "type" : "paste") + " <" +
                     std::to_string(command.text.size()) + " bytes>";
        }
        pending_ = Pending{where.empty() ? "line " + std::to_string(command.line) : where, source,
                           upcomingShot.empty() ? lastShot_ : upcomingShot};
        auditPending(false);
    }
    return true;
}

}  // namespace host
