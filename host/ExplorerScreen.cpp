#include "ExplorerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include "Command.h"
#include "Util/Localize.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Audit.h"

namespace host {

namespace {

using ViewPtr = std::shared_ptr<ui::View>;

// Points written into a command: halves are enough for a finger.
std::string explNumber(double v) {
    char buffer[32];
    const double half = std::round(v * 2) / 2;
    if (half == std::floor(half)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", half);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", half);
    }
    return buffer;
}

void explVisitFrontFirst(const ViewPtr& view, const std::function<void(const ViewPtr&)>& visit) {
    const auto subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) explVisitFrontFirst(*it, visit);
    visit(view);
}

gfx::Point explCentre(const ui::View& view) {
    const gfx::Rect b = view.bounds();
    return view.convertTo(gfx::Point{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, nullptr);
}

bool explTapRecogniser(const ui::View& view) {
    for (const auto& r : view.gestureRecognizers()) {
        if (r->isEnabled() && dynamic_cast<const ui::TapGestureRecognizer*>(r.get())) return true;
    }
    return false;
}

bool explIsCell(const ViewPtr& v) {
    return std::dynamic_pointer_cast<ui::CollectionViewCell>(v) || std::dynamic_pointer_cast<ui::TableViewCell>(v);
}

bool explNumberPad(ui::KeyboardType type) {
    using K = ui::KeyboardType;
    return type == K::numberPad || type == K::phonePad || type == K::decimalPad || type == K::asciiCapableNumberPad;
}

// Digits counted as one, so a countdown's ticks do not make new screens.
std::string explMaskDigits(const std::string& text) {
    std::string out;
    bool inDigits = false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inDigits) out += '#';
        if (!digit) out += c;
        inDigits = digit;
    }
    return out;
}

class ExplorerScreenReader {
public:
    ExplorerScreenReader(const ui::testing::Driver& driver, bool hostAtRoot) : driver_(driver), hostAtRoot_(hostAtRoot) {}

    ExplorerReading read() {
        ExplorerReading reading;
        reading.hostAtRoot = hostAtRoot_;
        reading.screen = screenName();
        std::vector<ViewPtr> shown;
        for (const auto& window : driver_.windows()) {
            explVisitFrontFirst(window, [&](const ViewPtr& v) {
                if (ui::testing::isShown(*v)) shown.push_back(v);
            });
        }
        reading.signature = signature(shown, reading.screen);
        // Only the front-most screen takes a finger: what lies behind a dim
        // view, an alert's backdrop or the screen pushed over it waits, as
        // the audit has it.
        const auto behind = coveredViews();
        shown.erase(std::remove_if(shown.begin(), shown.end(), [&](const ViewPtr& v) { return behind.count(v.get()) > 0; }),
                    shown.end());
        std::set<std::string> names;
        std::set<std::string> commands;
        const auto add = [&](ExplorerAction action) {
            if (commands.insert(action.command).second) reading.actions.push_back(std::move(action));
        };
        for (const auto& v : shown) {
            auto control = std::dynamic_pointer_cast<ui::Control>(v);
            auto textView = std::dynamic_pointer_cast<ui::TextView>(v);
            const bool touchable = control || explIsCell(v) || explTapRecogniser(*v) || (textView && textView->isEditable());
            if (touchable) {
                const std::string name = controlName(v);
                std::string why;
                if (control && !control->isEnabled()) {
                    why = "disabled";
                } else if (auto command = tapCommand(v, why)) {
                    add({*command, name});
                }
                if (names.insert(name).second) reading.controls.push_back({name, why});
            }
            if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(v); scroll && scroll->isScrollEnabled()) {
                const std::string name = controlName(v);
                std::string why;
                if (auto command = dragCommand(scroll, why)) add({*command, name});
                if (names.insert(name).second) reading.controls.push_back({name, why});
            }
        }
        if (auto sheet = sheetView()) {
            const std::string name = reading.screen + " (sheet)";
            std::string why;
            if (auto target = dragTarget(sheet, why)) add({"drag " + *target + " 0 300", name});
            if (names.insert(name).second) reading.controls.push_back({name, why});
        }
        auto& keyboard = ui::Keyboard::shared();
        if (keyboard.isVisible() && keyboard.inputResponder()) {
            auto field = std::dynamic_pointer_cast<ui::TextField>(keyboard.inputResponder());
            const bool digits = field && explNumberPad(field->keyboardType());
            add({"type " + quoteText(digits ? ExplorerSamples::digits : ExplorerSamples::text), ""});
            add({"type " + quoteText(digits ? ExplorerSamples::notDigits : ExplorerSamples::notText), ""});
            if (auto edited = std::dynamic_pointer_cast<ui::View>(keyboard.inputResponder())) {
                for (auto& action : editingDrags(edited, shown)) add(std::move(action));
            }
        }
        const bool dark = ui::Device::current().profile().style == ui::UserInterfaceStyle::dark;
        add({dark ? "style light" : "style dark", ""});
        // The phone turned sideways and back upright, the keyboard up or
        // not: what the screen is once upright again. The screens are laid
        // out for portrait, so what lies between is not judged.
        if (ui::Device::current().profile().orientation == ui::DeviceOrientation::portrait) {
            add({"rotate landscapeLeft portrait", ""});
        }
        return reading;
    }

private:
    // The views behind the front-most view that spans its window's width
    // and half its height and takes the touch at its centre (or passes it
    // to something painted after it): the same cut as the audit's.
    std::set<const ui::View*> coveredViews() const {
        std::vector<std::pair<ViewPtr, std::shared_ptr<ui::Window>>> painted;
        const std::function<void(const ViewPtr&, const std::shared_ptr<ui::Window>&)> visit =
            [&](const ViewPtr& v, const std::shared_ptr<ui::Window>& w) {
                painted.push_back({v, w});
                for (const auto& sub : v->subviews()) visit(sub, w);
            };
        const auto windows = driver_.windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) visit(*it, *it);
        std::unordered_map<const ui::View*, std::size_t> order;
        for (std::size_t i = 0; i < painted.size(); ++i) order[painted[i].first.get()] = i;
        std::vector<std::pair<std::size_t, gfx::Rect>> covers;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            const auto& [v, w] = painted[i];
            if (!ui::testing::isShown(*v)) continue;
            const gfx::Rect bounds = w->bounds();
            const gfx::Rect r = v->convertTo(v->bounds(), nullptr);
            if (r.minX() > bounds.minX() + 0.75 || r.maxX() < bounds.maxX() - 0.75 || r.height() < bounds.height() / 2) continue;
            auto hit = w->hitTest({r.midX(), r.midY()}, nullptr);
            if (!hit) continue;
            const auto at = order.find(hit.get());
            if (hit == v || hit->isDescendant(*v) || (at != order.end() && at->second > i)) covers.push_back({i, r});
        }
        std::set<const ui::View*> behind;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            const auto& v = painted[i].first;
            const gfx::Rect r = v->convertTo(v->bounds(), nullptr);
            const gfx::Point centre{r.midX(), r.midY()};
            for (const auto& [j, area] : covers) {
                if (j <= i || painted[j].first->isDescendant(*v)) continue;
                if (area.contains(centre)) {
                    behind.insert(v.get());
                    break;
                }
            }
        }
        return behind;
    }

    // The controller a person looks at: the key window's root, what it
    // presents and what that presents, the top of a navigation stack.
    std::string screenName() const {
        auto key = ui::Application::shared().keyWindow();
        auto controller = key ? key->rootViewController() : nullptr;
        if (!controller) return "(no screen)";
        while (auto presented = controller->presentedViewController()) controller = presented;
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
            if (auto top = navigation->topViewController()) controller = top;
        }
        std::string name = controller->className();
        if (auto at = name.rfind("::"); at != std::string::npos) name = name.substr(at + 2);
        return name;
    }

    std::size_t signature(const std::vector<ViewPtr>& shown, const std::string& screen) const {
        std::size_t hash = 1469598103934665603ull;
        const auto mix = [&hash](const std::string& s) {
            for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
            hash = (hash ^ 0xff) * 1099511628211ull;
        };
        mix(screen);
        mix(hostAtRoot_ ? "host" : "module");
        mix(qev::Localize::currentLanguage());
        mix(ui::Device::current().profile().style == ui::UserInterfaceStyle::dark ? "dark" : "light");
        auto& keyboard = ui::Keyboard::shared();
        mix(keyboard.isVisible() ? "keyboard" : "no keyboard");
        for (const auto& v : shown) {
            const gfx::Rect r = v->convertTo(v->bounds(), nullptr);
            mix(v->className() + " " + v->accessibilityIdentifier() + " " + explNumber(r.origin.x) + " " +
                explNumber(r.origin.y) + " " + explNumber(r.size.width) + " " + explNumber(r.size.height));
            if (auto control = std::dynamic_pointer_cast<ui::Control>(v)) {
                mix(std::string(control->isEnabled() ? "e" : "-") + (control->isSelected() ? "s" : "-"));
            }
            if (v->isFirstResponder()) mix("first responder");
            mix(explMaskDigits(ui::testing::reportedText(*v)));
        }
        return hash;
    }

    // The view a finger at `point` lands on, as the driver sends a touch.
    ViewPtr hitAt(gfx::Point point) const { return driver_.viewAt(point); }

    bool takes(const ViewPtr& view, gfx::Point point) const {
        auto hit = hitAt(point);
        return hit && (hit == view || hit->isDescendant(*view));
    }

    // A readable name for the coverage report: the identifier, else the
    // class and the text it shows.
    std::string controlName(const ViewPtr& v) const {
        const std::string& id = v->accessibilityIdentifier();
        if (!id.empty()) return id;
        std::string text = ui::testing::reportedText(*v);
        if (text.empty()) text = innerText(v);
        // Its first line, cut short (at a character's start) when long.
        text = text.substr(0, text.find('\n'));
        if (text.size() > 40) {
            std::size_t cut = 40;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text = text.substr(0, cut) + "...";
        }
        return v->className() + (text.empty() ? "" : " " + quoteText(text));
    }

    // The first shown label text inside a view.
    std::string innerText(const ViewPtr& v) const {
        std::string found;
        explVisitFrontFirst(v, [&](const ViewPtr& sub) {
            if (!found.empty() || sub == v) return;
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub); label && ui::testing::isShown(*label)) {
                found = ui::testing::reportedText(*label);
            }
        });
        return found;
    }

    // `tap "<name>"` with its ordinal when the name finds `target` (or a
    // view inside it whose tap reaches it) among the driver's matches. The
    // command taps the view the name finds, so the driver must let a tap on
    // that view through: a disabled button inside a screen's view, named by
    // its title for the view around it, takes no touch, and the driver
    // refuses the tap though the finger would land on the view around it.
    std::optional<std::string> byName(const std::string& name, const ViewPtr& target, bool byId) const {
        if (name.empty()) return std::nullopt;
        auto matches = driver_.findAllById(name);
        if (!byId) {
            if (!matches.empty()) return std::nullopt;
            matches = driver_.findAllByText(name);
        }
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const auto& m = matches[i];
            if (m != target && !m->isDescendant(*target)) continue;
            if (!takes(target, explCentre(*m)) || !driver_.tapRefusal(m).empty()) continue;
            return "tap " + quoteText(name) + (i == 0 ? "" : " " + std::to_string(i + 1));
        }
        return std::nullopt;
    }

    std::optional<std::string> tapCommand(const ViewPtr& v, std::string& why) const {
        const gfx::Point centre = explCentre(*v);
        std::optional<gfx::Point> point;
        if (takes(v, centre)) {
            point = centre;
        } else if (explTapRecogniser(*v)) {
            // A view covered at its centre (the dim behind a sheet) takes a
            // tap wherever it shows.
            const gfx::Rect r = v->convertTo(v->bounds(), nullptr);
            for (int row = 1; row < 16 && !point; ++row) {
                for (int column = 1; column < 4 && !point; ++column) {
                    const gfx::Point p{r.origin.x + r.size.width * column / 4, r.origin.y + r.size.height * row / 16};
                    if (takes(v, p)) point = p;
                }
            }
        }
        if (!point) {
            auto hit = hitAt(centre);
            why = hit ? "covered by " + hit->className() : std::string("outside the window (scrolled out of view)");
            return std::nullopt;
        }
        for (const auto& bar : driver_.findAllByType<ui::NavigationBar>()) {
            if (bar->backButton() == v && ui::testing::isShown(*bar)) {
                // `back` taps the front-most shown bar's button.
                for (const auto& front : driver_.findAllByType<ui::NavigationBar>()) {
                    if (!ui::testing::isShown(*front)) continue;
                    if (auto button = front->backButton(); button && ui::testing::isShown(*button)) {
                        if (button == v) return std::string("back");
                        break;
                    }
                }
            }
        }
        if (*point == centre) {
            if (auto command = byName(v->accessibilityIdentifier(), v, true)) return command;
            // A field's text is what was typed: never written into a command.
            const bool field = std::dynamic_pointer_cast<ui::TextField>(v) || std::dynamic_pointer_cast<ui::TextView>(v);
            if (!field) {
                if (auto text = ui::testing::visibleText(*v)) {
                    if (auto command = byName(*text, v, false)) return command;
                }
                if (auto command = byName(innerText(v), v, false)) return command;
            }
        }
        return "tap-at " + explNumber(point->x) + " " + explNumber(point->y);
    }

    // A text inside `container` that passes a moving finger to it (not one
    // on a control inside it), as `drag` names its target.
    std::optional<std::string> dragTarget(const ViewPtr& container, std::string& why) const {
        if (!container->accessibilityIdentifier().empty() &&
            driver_.findAllById(container->accessibilityIdentifier()).front() == container &&
            takes(container, explCentre(*container))) {
            return quoteText(container->accessibilityIdentifier());
        }
        std::optional<std::string> found;
        explVisitFrontFirst(container, [&](const ViewPtr& sub) {
            if (found) return;
            auto label = std::dynamic_pointer_cast<ui::Label>(sub);
            if (!label || !ui::testing::isShown(*label)) return;
            auto text = ui::testing::visibleText(*label);
            if (!text || text->empty()) return;
            auto hit = hitAt(explCentre(*label));
            if (!hit || !(hit == container || hit->isDescendant(*container))) return;
            // A control would take the finger; a cell lets a moving one go
            // to the scroll view around it, as a person scrolls a grid.
            for (auto v = hit; v && v != container; v = v->superview()) {
                if (std::dynamic_pointer_cast<ui::Control>(v)) return;
            }
            if (!driver_.findAllById(*text).empty()) return;
            auto matches = driver_.findAllByText(*text);
            for (std::size_t i = 0; i < matches.size(); ++i) {
                if (matches[i] == label) {
                    found = quoteText(*text) + (i == 0 ? "" : " " + std::to_string(i + 1));
                    return;
                }
            }
        });
        if (!found) why = "no text in it to start a drag on";
        return found;
    }

    std::optional<std::string> dragCommand(const std::shared_ptr<ui::ScrollView>& scroll, std::string& why) const {
        const gfx::Rect b = scroll->bounds();
        const auto inset = scroll->adjustedContentInset();
        const bool tall = scroll->contentSize().height + inset.top + inset.bottom > b.size.height + 1;
        const bool wide = scroll->contentSize().width + inset.left + inset.right > b.size.width + 1;
        if (!tall && !wide) {
            why = "its content fits";
            return std::nullopt;
        }
        auto target = dragTarget(scroll, why);
        if (!target) return std::nullopt;
        return "drag " + *target + (tall ? " 0 -300" : " -300 0");
    }

    // While a field is edited, a person nudges the form to see what lies
    // above or below it: drags of the scroll view around the field, short
    // and long, up and down, started on the field and on a text elsewhere
    // in the form. None when the field has no scroll view around it that a
    // finger reaches.
    std::vector<ExplorerAction> editingDrags(const ViewPtr& field, const std::vector<ViewPtr>& front) const {
        std::shared_ptr<ui::ScrollView> scroll;
        for (auto v = field->superview(); v && !scroll; v = v->superview()) {
            auto candidate = std::dynamic_pointer_cast<ui::ScrollView>(v);
            if (candidate && candidate->isScrollEnabled()) scroll = candidate;
        }
        if (!scroll || std::find(front.begin(), front.end(), scroll) == front.end()) return {};
        const std::string name = controlName(scroll);
        std::vector<ExplorerAction> drags;
        const std::string& id = field->accessibilityIdentifier();
        const auto named = id.empty() ? std::vector<ViewPtr>{} : driver_.findAllById(id);
        if (!named.empty() && named.front() == field && takes(field, explCentre(*field))) {
            for (const auto& distance : ExplorerEditingDrags::fromField) {
                drags.push_back({"drag " + quoteText(id) + " 0 " + explNumber(distance), name});
            }
        }
        std::string why;
        if (auto target = dragTarget(scroll, why)) {
            for (const auto& distance : ExplorerEditingDrags::fromElsewhere) {
                drags.push_back({"drag " + *target + " 0 " + explNumber(distance), name});
            }
        }
        return drags;
    }

    // The view of the front-most presented controller when it does not
    // cover the window (a sheet).
    ViewPtr sheetView() const {
        auto key = ui::Application::shared().keyWindow();
        auto controller = key ? key->rootViewController() : nullptr;
        if (!controller || !controller->presentedViewController()) return nullptr;
        while (auto presented = controller->presentedViewController()) controller = presented;
        auto view = controller->viewIfLoaded();
        if (!view || !ui::testing::isShown(*view)) return nullptr;
        // The sheet's content: the front-most shown subview of the presented
        // view that leaves the window's top free.
        const gfx::Rect window = key->bounds();
        ViewPtr sheet;
        explVisitFrontFirst(view, [&](const ViewPtr& v) {
            if (sheet || v == view || !ui::testing::isShown(*v)) return;
            const gfx::Rect r = v->convertTo(v->bounds(), nullptr);
            if (r.size.width >= window.size.width - 1 && r.origin.y > window.size.height / 4 &&
                r.origin.y + r.size.height >= window.size.height - 1) {
                sheet = v;
            }
        });
        return sheet;
    }

    const ui::testing::Driver& driver_;
    bool hostAtRoot_;
};

}  // namespace

std::vector<std::string> ExplorerSamples::all() {
    return {digits, notDigits, text, notText};
}

ExplorerReading readExplorerScreen(const ui::testing::Driver& driver, bool hostAtRoot) {
    return ExplorerScreenReader(driver, hostAtRoot).read();
}

}  // namespace host
