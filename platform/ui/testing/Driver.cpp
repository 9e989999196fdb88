/*
 * Drives a user interface from test code: it looks up views, sends touches and keyboard input,
 * moves the clock and writes out what the screen holds. Searches run through walk, which takes
 * windows front first and each view's children before the view itself, so the first match is the
 * front-most. A tap by name goes through find, then tapRefusal, which hit-tests the view's centre,
 * and only then to the event dispatcher. Input commands drain the main queue last, so work they
 * queued has run before they return. Refused commands throw DriverError, while unusable numbers
 * such as a zero velocity throw std::invalid_argument.
 */
#include "ui/testing/Driver.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "dispatch/MainQueue.h"
#include "gfx/Canvas.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/AnimationEngine.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/EventDispatcher.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Audit.h"
#include "ui/testing/ReportText.h"

namespace ui::testing {

namespace {

// A button's title label and the labels a text field or text view uses for
// its own text: the control reports that text itself. Other labels a
// control holds (a country button's name) are found as they are, as an
// accessibility reader finds them.
bool drvIsPartOfControl(const View& view) {
    // Only the direct superview counts. For a button just its title label is a part, while every
    // direct child of a text field or text view is one.
    auto sv = view.superview();
    if (!sv) return false;
    if (auto button = dynamic_cast<const Button*>(sv.get())) return button->titleLabel().get() == &view;
    return dynamic_cast<const TextField*>(sv.get()) || dynamic_cast<const TextView*>(sv.get());
}

using report::number;
using report::quoted;

// The cell or control a view lies in (the nearest), or null: a finger on
// a text inside it touches the cell or control, whatever part of it takes
// the touch (a cell's content view laid over its name).
std::shared_ptr<View> drvTouchedWhole(const View& view) {
    // The search starts at the superview, so a control or cell passed in is never its own answer.
    for (auto v = view.superview(); v; v = v->superview()) {
        if (std::dynamic_pointer_cast<Control>(v) || std::dynamic_pointer_cast<CollectionViewCell>(v) ||
            std::dynamic_pointer_cast<TableViewCell>(v)) {
            return v;
        }
    }
    return nullptr;
}

const char* drvStateName(AppearanceState state) {
    switch (state) {
        case AppearanceState::disappeared:
            return "disappeared";
        case AppearanceState::appearing:
            return "appearing";
        case AppearanceState::appeared:
            return "appeared";
        case AppearanceState::disappearing:
            return "disappearing";
    }
    // Reached only by a value outside the listed states; the dump then shows empty brackets.
    return "";
}

// Visits the subtree depth first, last subview first and the view itself after its children. With
// children A and B, B on top, the order is B's subtree, A's subtree, then the view. A true from
// visit ends the whole walk and is passed up through each level.
bool drvVisitFrontFirst(const std::shared_ptr<View>& view,
                        const std::function<bool(const std::shared_ptr<View>&)>& visit) {
    // A local copy, so the iterators stay valid even if visit changes the view's children.
    const auto subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (drvVisitFrontFirst(*it, visit)) return true;
    }
    return visit(view);
}

// Writes one line for the view and then recurses into its children in back-to-front order, two
// spaces deeper for each level.
void drvDumpView(std::ostringstream& os, const View& view, int depth) {
    for (int i = 0; i < depth; ++i) os << "  ";
    os << view.className() << " " << report::rect(view.frame());
    if (!view.accessibilityIdentifier().empty()) os << " id=" << quoted(view.accessibilityIdentifier());
    // visibleText only decides whether there is a text to show; what is written comes from
    // reportedText, so a field's content does not end up in the dump.
    if (auto text = visibleText(view)) os << " text=" << quoted(reportedText(view));
    if (view.isHidden()) os << " hidden";
    if (view.alpha() < 1) os << " alpha=" << number(view.alpha());
    if (auto owner = view.owner()) {
        if (auto vc = std::dynamic_pointer_cast<ViewController>(owner)) {
            os << " <- " << vc->className();
            if (!vc->title().empty()) os << " " << quoted(vc->title());
            os << " [" << drvStateName(vc->appearanceState()) << "]";
        }
    }
    os << "\n";
    // A hidden subtree shows nothing; a control's parts are the control.
    if (view.isHidden() || dynamic_cast<const Button*>(&view) || dynamic_cast<const TextField*>(&view)) return;
    for (const auto& s : view.subviews()) drvDumpView(os, *s, depth + 1);
}

}  // namespace

// Tries the text-bearing classes in turn, and the first cast that succeeds settles the answer. A
// label or text view with empty text gives nothing, but a button title may come back present and
// empty, so callers that need real text check for that too.
std::optional<std::string> visibleText(const View& view) {
    if (auto label = dynamic_cast<const Label*>(&view)) {
        if (auto attributed = label->attributedText()) {
            if (!attributed->string().empty()) return attributed->string();
        }
        return std::nullopt;
    }
    if (auto button = dynamic_cast<const Button*>(&view)) {
        // An attributed title takes precedence over the plain one.
        if (auto attributed = button->currentAttributedTitle()) return attributed->string();
        return button->currentTitle();
    }
    if (auto field = dynamic_cast<const TextField*>(&view)) {
        if (!field->text().empty()) {
            if (field->isSecureTextEntry()) {
                std::string bullets;
                // Counts code points and not bytes: a two-byte "é" gives one bullet.
                for (std::size_t i = 0; i < report::codePoints(field->text()); ++i) bullets += "\u2022";
                return bullets;
            }
            return field->text();
        }
        return field->placeholder();
    }
    if (auto textView = dynamic_cast<const TextView*>(&view)) {
        if (!textView->text().empty()) return textView->text();
    }
    return std::nullopt;
}

// Walks from the view up to its window, narrowing the visible area at every clipping ancestor,
// then checks that the view's own rectangle still overlaps it. In a 320 by 480 window, a view at y
// 350 inside a clipping container that spans y 100 to 300 is not shown, although it lies within
// the window.
bool isShown(const View& view) {
    auto window = view.window();
    if (!window) return false;
    gfx::Rect visible = window->bounds();
    for (const View* v = &view; v; v = v->superview().get()) {
        // Each alpha is tested by itself, not multiplied along the chain: two nested views at 0.05
        // still count as shown.
        if (v->isHidden() || v->alpha() < 0.01) return false;
        // All rectangles are converted to the same window coordinates before they are intersected.
        // The view's own clipping is left out because it cuts only its children, not itself.
        if (v->clipsToBounds() && v != &view) visible = visible.intersection(v->convertTo(v->bounds(), nullptr));
    }
    gfx::Rect rect = view.convertTo(view.bounds(), nullptr).intersection(visible);
    // Rectangles that merely share an edge overlap with zero width or height, which does not count
    // as shown.
    return !rect.isNull() && rect.size.width > 0 && rect.size.height > 0;
}

// ---- Driver

Driver::Driver(std::shared_ptr<Window> window) : window_(window), fixedWindow_(window != nullptr) {}

// fixedWindow_ remembers that a window was given even after it is gone. The list is then empty and
// does not fall back to the application's windows, so a driver made for one window never reaches
// into others.
std::vector<std::shared_ptr<Window>> Driver::windows() const {
    std::vector<std::shared_ptr<Window>> result;
    if (fixedWindow_) {
        if (auto w = window_.lock()) result.push_back(w);
        return result;
    }
    auto all = Application::shared().windows();
    // The application lists its windows back to front, and everything here expects the front one
    // first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) result.push_back(*it);
    return result;
}

std::shared_ptr<Window> Driver::frontWindow() const {
    auto all = windows();
    if (all.empty()) throw DriverError("there is no window to drive");
    return all.front();
}

// Uses the same hit test as viewAt, so a touch is sent to the window whose view was found at that
// point. The front window is the fallback, and without any window this throws.
std::shared_ptr<Window> Driver::windowTakingTouchAt(gfx::Point point) const {
    if (auto hit = viewAt(point)) return hit->window();
    return frontWindow();
}

// A true from visit also stops the walk over the remaining windows. The collecting searches return
// false throughout in order to see every view.
void Driver::walk(const std::function<bool(const std::shared_ptr<View>&)>& visit) const {
    for (const auto& w : windows()) {
        if (drvVisitFrontFirst(w, visit)) return;
    }
}

// ---- finding

std::vector<std::shared_ptr<View>> Driver::findAllById(const std::string& id) const {
    std::vector<std::shared_ptr<View>> found;
    walk([&](const std::shared_ptr<View>& v) {
        // Hidden and covered views are collected as well; an identifier match says nothing about
        // whether the view can be touched.
        if (v->accessibilityIdentifier() == id) found.push_back(v);
        return false;
    });
    return found;
}

std::shared_ptr<View> Driver::findById(const std::string& id) const {
    auto all = findAllById(id);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<View>> Driver::findAllByText(const std::string& text, TextMatch match) const {
    std::vector<std::shared_ptr<View>> found;
    walk([&](const std::shared_ptr<View>& v) {
        if (drvIsPartOfControl(*v)) return false;
        auto shown = visibleText(*v);
        if (!shown) return false;
        // With TextMatch::contains an empty text matches every view that has a text.
        bool hit = match == TextMatch::exact ? *shown == text : shown->find(text) != std::string::npos;
        // The comparison comes first, so the walk up the ancestors in isShown is made only for
        // views whose text matches.
        if (hit && isShown(*v)) found.push_back(v);
        return false;
    });
    return found;
}

std::shared_ptr<View> Driver::findByText(const std::string& text, TextMatch match) const {
    auto all = findAllByText(text, match);
    return all.empty() ? nullptr : all.front();
}

// The text is tried only when no view has the identifier, so the two kinds of match are never
// mixed under one index. With two matches, index 2 fails with "only 2 view(s) match ..., not a
// number 3": the message counts from one, the index from zero.
std::shared_ptr<View> Driver::find(const std::string& textOrId, std::size_t index) const {
    auto matches = findAllById(textOrId);
    if (matches.empty()) matches = findAllByText(textOrId);
    if (index < matches.size()) return matches[index];
    std::string wanted = "no view with the identifier or text " + quoted(textOrId);
    if (!matches.empty()) {
        wanted = "only " + std::to_string(matches.size()) + " view(s) match " + quoted(textOrId) +
                 ", not a number " + std::to_string(index + 1);
    }
    throw DriverError(wanted + "; the screen holds: " + describeScreen());
}

std::vector<std::string> Driver::visibleTexts() const {
    std::vector<std::string> texts;
    walk([&](const std::shared_ptr<View>& v) {
        if (drvIsPartOfControl(*v)) return false;
        // The test uses the real text and the result uses the reported one, so a field is listed
        // without its content. Empty texts are dropped here because visibleText can return them.
        if (auto t = visibleText(*v); t && !t->empty() && isShown(*v)) texts.push_back(reportedText(*v));
        return false;
    });
    return texts;
}

std::string Driver::describeScreen() const {
    auto texts = visibleTexts();
    if (texts.empty()) return "no text";
    std::string out;
    for (const auto& t : texts) {
        if (!out.empty()) out += ", ";
        out += quoted(t);
    }
    return out;
}

// ---- touches

gfx::Point Driver::centerInWindow(const View& view) const {
    // The origin is part of the sum because bounds need not start at zero, as in a scrolled
    // container. Bounds at (0, 200) sized 100 by 50 have their centre at (50, 225).
    gfx::Rect b = view.bounds();
    return view.convertTo(gfx::Point{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, nullptr);
}

std::shared_ptr<View> Driver::viewAt(gfx::Point point) const {
    for (const auto& window : windows()) {
        // A window whose hit test finds nothing lets the point through to the next window behind
        // it.
        if (auto hit = window->hitTest(point, nullptr)) return hit;
    }
    return nullptr;
}

// Returns the reason as text and does not throw, so a caller can ask without touching anything. An
// empty string means the tap would go through, and tap relies on exactly that.
std::string Driver::tapRefusal(const std::shared_ptr<View>& view) const {
    if (!view) return "tap needs a view";
    if (!isShown(*view)) {
        return view->className() + " " + report::rect(view->frame()) +
               " is not on screen; the screen holds: " + describeScreen();
    }
    gfx::Point point = centerInWindow(*view);
    auto hit = viewAt(point);
    // A hit inside the view counts, since the touch lands on one of its parts. A hit on an
    // ancestor counts too: a plain label may take no touches and leave them to the view that holds
    // it.
    bool reaches = hit && (hit == view || hit->isDescendant(*view) || view->isDescendant(*hit));
    // A text inside a cell or a control: what takes the touch must be that
    // same cell or control, or a part of it.
    if (!reaches && hit && visibleText(*view) && !std::dynamic_pointer_cast<Control>(view)) {
        // For a label in a table cell whose content view lies on top, the hit is neither the label
        // nor related to it by descent, but it is inside the same cell, so the tap is allowed.
        if (auto whole = drvTouchedWhole(*view)) reaches = hit == whole || hit->isDescendant(*whole);
    }
    if (reaches) return "";
    std::string what = hit ? hit->className() + " " + report::rect(hit->frame()) : std::string("nothing");
    return view->className() + (visibleText(*view) ? " " + quoted(*visibleText(*view)) : "") +
           " cannot be tapped: " + what + " takes the touch at (" + number(point.x) + ", " + number(point.y) + ")";
}

// The check comes before any event is sent, so a refused tap leaves the interface untouched.
void Driver::tap(const std::shared_ptr<View>& view) {
    if (auto refusal = tapRefusal(view); !refusal.empty()) throw DriverError(refusal);
    EventDispatcher::tap(view->window(), centerInWindow(*view));
    // Runs what the touch handlers put on the main queue, so the caller sees its effect on return.
    dispatch::MainQueue::shared().drain();
}

void Driver::tap(const std::string& textOrId, std::size_t index) {
    tap(find(textOrId, index));
}

// Makes no refusal check: the point is touched whatever lies there, even when no view takes it.
void Driver::tapAt(gfx::Point point) {
    EventDispatcher::tap(windowTakingTouchAt(point), point);
    dispatch::MainQueue::shared().drain();
}

// Asks each shown bar, front first, for the view it made for the item, and passes over bars that
// do not show it. The tap that follows can still be refused when something covers that view.
void Driver::tapBarButton(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) throw DriverError("tapBarButton needs an item");
    for (const auto& bar : findAllByType<NavigationBar>()) {
        if (!isShown(*bar)) continue;
        if (auto view = bar->viewForItem(item); view && isShown(*view)) return tap(view);
    }
    std::string title = item->title() ? " " + quoted(*item->title()) : "";
    throw DriverError("no navigation bar on screen shows the bar button item" + title +
                      "; the screen holds: " + describeScreen());
}

void Driver::tapBack() {
    // A front bar without a shown back button is passed over, so the button may belong to a bar
    // further back.
    for (const auto& bar : findAllByType<NavigationBar>()) {
        if (!isShown(*bar)) continue;
        if (auto back = bar->backButton(); back && isShown(*back)) return tap(back);
    }
    throw DriverError("no back button on screen; the screen holds: " + describeScreen());
}

void Driver::swipe(Direction direction, const std::shared_ptr<View>& on) {
    std::shared_ptr<Window> window = on ? on->window() : nullptr;
    if (!on) {
        auto front = frontWindow();
        // The middle of the front window only picks the window: if an overlay takes no touch
        // there, the swipe goes to the window below it.
        window = windowTakingTouchAt({front->bounds().size.width / 2, front->bounds().size.height / 2});
    }
    if (!window) throw DriverError("swipe on a view that is not on screen");
    gfx::Point from =
        on ? centerInWindow(*on) : gfx::Point{window->bounds().size.width / 2, window->bounds().size.height / 2};
    gfx::Point delta;
    switch (direction) {
        case Direction::up:
            delta = {0, -100};
            break;
        case Direction::down:
            delta = {0, 100};
            break;
        case Direction::left:
            delta = {-100, 0};
            break;
        case Direction::right:
            delta = {100, 0};
            break;
    }
    // Starts half the distance before the centre, so that the stroke crosses it. Swiping up around
    // (160, 240) begins at (160, 290) and ends at (160, 190).
    from = {from.x - delta.x / 2, from.y - delta.y / 2};
    // 100 points in 0.1 seconds make the 1000 points per second of a flick.
    EventDispatcher::drag(window, from, delta, 0.1, 5);
    dispatch::MainQueue::shared().drain();
}

void Driver::drag(const std::shared_ptr<View>& view, double dx, double dy, double velocity) {
    if (!view || !isShown(*view)) throw DriverError("drag needs a view on screen");
    auto window = view->window();
    gfx::Point from = centerInWindow(*view);
    // Written as a negated comparison so that NaN is rejected too. An infinite velocity would give
    // a duration of zero.
    if (!(velocity > 0) || !std::isfinite(velocity)) throw std::invalid_argument("drag velocity must be above 0");
    double distance = std::hypot(dx, dy);
    // The duration follows from the length of the path: (30, 40) is 50 points, which at 500 points
    // per second takes 0.1 seconds. A drag that goes nowhere gets a fixed 0.1 seconds in place of
    // zero.
    EventDispatcher::drag(window, from, {dx, dy}, distance > 0 ? distance / velocity : 0.1, 10);
    dispatch::MainQueue::shared().drain();
}

void Driver::dragAt(gfx::Point from, double dx, double dy, double velocity) {
    if (!(velocity > 0) || !std::isfinite(velocity)) throw std::invalid_argument("drag velocity must be above 0");
    double distance = std::hypot(dx, dy);
    // The window is chosen by the starting point alone, and the whole drag is sent to it even if
    // the finger leaves it.
    EventDispatcher::drag(windowTakingTouchAt(from), from, {dx, dy}, distance > 0 ? distance / velocity : 0.1, 10);
    dispatch::MainQueue::shared().drain();
}

// ---- keyboard and text

namespace {

// Turns the keyboard's "nobody took this" into an error. The keyboard call is evaluated as the
// argument, so it has already run by the time this checks its result, and a throw here skips the
// drain that follows.
void drvNeedInput(bool served, const char* what) {
    if (!served) {
        throw DriverError(std::string("cannot ") + what + ": no text field or text view is the first responder");
    }
}

}  // namespace

void Driver::type(const std::string& text) {
    EventDispatcher::install();
    drvNeedInput(Keyboard::shared().type(text), "type");
    dispatch::MainQueue::shared().drain();
}

void Driver::paste(const std::string& text) {
    EventDispatcher::install();
    drvNeedInput(Keyboard::shared().paste(text), "paste");
    dispatch::MainQueue::shared().drain();
}

void Driver::deleteBackward(int times) {
    EventDispatcher::install();
    drvNeedInput(Keyboard::shared().deleteBackward(times), "delete");
    dispatch::MainQueue::shared().drain();
}

void Driver::clearText() {
    EventDispatcher::install();
    drvNeedInput(Keyboard::shared().clear(), "clear");
    dispatch::MainQueue::shared().drain();
}

void Driver::showKeyboard() {
    EventDispatcher::install();
    // No result is checked here or in hideKeyboard, so neither reports an error when nothing is
    // the first responder.
    Keyboard::shared().show();
    dispatch::MainQueue::shared().drain();
}

void Driver::hideKeyboard() {
    EventDispatcher::install();
    Keyboard::shared().hide();
    dispatch::MainQueue::shared().drain();
}

// ---- device and time

void Driver::rotate(DeviceOrientation orientation) {
    Device::current().setOrientation(orientation);
    // Lets work queued by the new orientation run now; animations it starts still need the clock
    // to move.
    dispatch::MainQueue::shared().drain();
}

void Driver::setStyle(UserInterfaceStyle style) {
    Device::current().setUserInterfaceStyle(style);
    dispatch::MainQueue::shared().drain();
}

void Driver::advance(double seconds) {
    // NaN, infinity and negative times are refused, and zero is allowed. This is not a
    // DriverError, so a handler for refused commands does not catch it.
    if (!std::isfinite(seconds) || seconds < 0) throw std::invalid_argument("advance needs a duration of 0 or more");
    dispatch::MainQueue::shared().advance(seconds);
}

bool Driver::runUntilIdle(double limit) {
    return dispatch::MainQueue::shared().runUntilIdle(limit);
}

// ---- what is on screen

namespace {

// The layer or one of its plain sublayers (those of no view: a gradient, a
// shape) runs an animation that ends.
bool drvLayerMoves(const Layer& layer, const AnimationEngine& engine) {
    if (engine.runsAnimationThatEnds(layer)) return true;
    for (const auto& sub : layer.sublayers()) {
        // Sublayers that belong to a view are skipped because movingView visits that view itself.
        // Counting them here would name the parent as moving and would also count hidden children.
        if (!sub->view() && drvLayerMoves(*sub, engine)) return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<View> Driver::movingView() const {
    const auto& engine = AnimationEngine::shared();
    std::shared_ptr<View> moving;
    // A view fading out is still seen moving, whatever its final alpha:
    // only hidden subtrees are skipped.
    std::function<bool(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
        // Returning false skips this subtree but lets the search go on with its siblings.
        if (view->isHidden()) return false;
        const auto subviews = view->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
            if (visit(*it)) return true;
        }
        // Checked after the children, so the front-most moving view is reported and not a
        // container that moves behind it.
        if (drvLayerMoves(*view->layer(), engine)) {
            moving = view;
            return true;
        }
        return false;
    };
    for (const auto& w : windows()) {
        if (visit(w)) break;
    }
    return moving;
}

std::string Driver::dump() const {
    std::ostringstream os;
    auto all = windows();
    // windows() is front first, so it is read in reverse to write the back window first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const auto& w = *it;
        // Pending layout is settled before any frame is printed; otherwise the dump could show
        // positions that are about to change.
        w->layoutIfNeeded();
        os << w->className() << " " << report::rect(w->frame());
        if (auto root = std::dynamic_pointer_cast<WindowRoot>(w)) {
            os << " level=" << number(root->windowLevel());
            if (root->isKeyWindow()) os << " key";
        }
        os << "\n";
        for (const auto& s : w->subviews()) drvDumpView(os, *s, 1);
    }
    return os.str();
}

void Driver::snapshot(const std::string& path, double scale) const {
    // Zero, negative and NaN scales all fall back to the screen's scale.
    if (!(scale > 0)) scale = Screen::main().scale();
    auto all = windows();
    if (all.size() == 1) {
        // A single window is written directly, so the picture covers that window and not the whole
        // screen.
        Renderer::writePNG(*all.front(), path, scale);
        return;
    }
    gfx::Rect screen = Screen::main().bounds();
    gfx::Canvas canvas(screen.size, scale);
    // Back to front, so that nearer windows are painted over those behind, each at its own frame
    // on a canvas the size of the screen.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        gfx::Image image = Renderer::renderWindow(**it, scale);
        if (!image.isEmpty()) canvas.drawImage(image, (*it)->frame());
    }
    canvas.writePNG(path);
}

}  // namespace ui::testing
