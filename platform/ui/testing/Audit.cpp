#include "ui/testing/Audit.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/testing/AuditScreen.h"
#include "ui/testing/AuditScrollRest.h"
#include "ui/testing/ReportText.h"

namespace ui::testing {

namespace {

// Pixels per point of the audit's pictures: fine enough for glyph edges
// and background colours, cheaper than the device's three.
constexpr double auditScale = 2;
// A pixel counts as ink from this coverage on (0...255): the faint fringe
// of antialiasing does not widen a text's rectangle.
constexpr int auditInkAlpha = 64;
// Rounding of layout and pixel edges: less than this is not a fault.
constexpr double auditTolerance = 0.75;
// A button this close above the keyboard's top (or closer) was raised with
// it: a bottom button keeps a margin over what it sits on.
constexpr double auditRaisedGap = 60;
// Two colours this close on every channel (0...255) are the same paint.
constexpr int auditSameColour = 12;

// Report numbers to a tenth of a point: glyph edges fall on half pixels.
std::string auditNumber(double value) {
    return report::number(std::round(value * 10) / 10);
}

std::string auditRect(const gfx::Rect& r) {
    return report::rect({std::round(r.origin.x * 10) / 10, std::round(r.origin.y * 10) / 10,
                         std::round(r.size.width * 10) / 10, std::round(r.size.height * 10) / 10});
}

using report::quoted;

gfx::Rect auditInWindow(const View& view) {
    return view.convertTo(view.bounds(), nullptr);
}

// How far `ink` runs out of `area` on its worst side (0 when inside).
double auditOverflow(const gfx::Rect& ink, const gfx::Rect& area) {
    return std::max({0.0, area.minX() - ink.minX(), area.minY() - ink.minY(), ink.maxX() - area.maxX(),
                     ink.maxY() - area.maxY()});
}

// The rectangles share more than rounding.
bool auditMeet(const gfx::Rect& a, const gfx::Rect& b) {
    gfx::Rect common = a.intersection(b);
    return !common.isNull() && common.width() > auditTolerance && common.height() > auditTolerance;
}

// Where the view's clipping ancestors and the window let anything of it
// show, in the window.
gfx::Rect auditAncestorsClip(const View& view) {
    auto window = view.window();
    if (!window) return gfx::Rect::null();
    gfx::Rect visible = window->bounds();
    for (auto v = view.superview(); v; v = v->superview()) {
        if (v->clipsToBounds()) visible = visible.intersection(auditInWindow(*v));
    }
    return visible;
}

// What of the view its clipping ancestors and the window let show, in the
// window.
gfx::Rect auditVisibleRect(const View& view) {
    return auditInWindow(view).intersection(auditAncestorsClip(view));
}

// The parts of `rects` inside `area`; those wholly outside are left out.
std::vector<gfx::Rect> auditWithin(const std::vector<gfx::Rect>& rects, const gfx::Rect& area) {
    std::vector<gfx::Rect> out;
    for (const auto& r : rects) {
        const gfx::Rect part = r.intersection(area);
        if (!part.isNull() && part.width() > 0 && part.height() > 0) out.push_back(part);
    }
    return out;
}

gfx::Rect auditUnion(const std::vector<gfx::Rect>& rects) {
    gfx::Rect out = gfx::Rect::null();
    for (const auto& r : rects) out = out.union_(r);
    return out;
}

double auditEffectiveAlpha(const View& view) {
    double alpha = 1;
    for (const View* v = &view; v; v = v->superview().get()) alpha *= v->alpha();
    return alpha;
}

bool auditTakesTouches(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (!v->isUserInteractionEnabled()) return false;
    }
    return true;
}

bool auditDisabled(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (auto control = dynamic_cast<const Control*>(v); control && !control->isEnabled()) return true;
    }
    return false;
}

std::shared_ptr<ScrollView> auditScrollAncestor(const View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v); scroll && scroll->isScrollEnabled()) return scroll;
    }
    return nullptr;
}

// The shifts along one axis that keep [lo, hi] inside [areaLo, areaHi] and
// out of (avoidLo, avoidHi), within [shiftLo, shiftHi]: is there one?
bool auditShiftExists(double lo, double hi, double areaLo, double areaHi, double shiftLo, double shiftHi,
                      std::optional<std::pair<double, double>> avoid) {
    // A text taller than the area is read by scrolling through it.
    if (hi - lo > areaHi - areaLo) {
        areaLo = std::min(areaLo, lo);
        areaHi = std::max(areaHi, hi);
    }
    double from = std::max(shiftLo, areaLo - lo - auditTolerance);
    double to = std::min(shiftHi, areaHi - hi + auditTolerance);
    if (from > to) return false;
    if (!avoid) return true;
    // Shifts that put the range into the avoided one.
    double badFrom = avoid->first - hi;
    double badTo = avoid->second - lo;
    return from <= badFrom + auditTolerance || to >= badTo - auditTolerance;
}

// Whether the nearest scroll view around `view` can scroll `rect` (in the
// window) wholly into `area` (in the window, within what the scroll view
// shows) and clear of `avoid`: content built to scroll is not cut by its
// scroll view, nor covered by a bar it scrolls under.
bool auditScrollsInto(const View& view, const gfx::Rect& rect, gfx::Rect area, const gfx::Rect& avoid) {
    auto scroll = auditScrollAncestor(view);
    if (!scroll) return false;
    area = area.intersection(auditInWindow(*scroll));
    if (area.isNull()) return false;
    const gfx::Rect b = scroll->bounds();
    const gfx::Size content = scroll->contentSize();
    const gfx::EdgeInsets inset = scroll->adjustedContentInset();
    // Offsets the user can reach, and the shifts of the content they give.
    const double minY = -inset.top;
    const double maxY = std::max(minY, content.height + inset.bottom - b.height());
    const double minX = -inset.left;
    const double maxX = std::max(minX, content.width + inset.right - b.width());
    const double y = b.origin.y;
    const double x = b.origin.x;
    const bool avoidMeetsAcross =
        !avoid.isNull() && rect.minX() < avoid.maxX() && rect.maxX() > avoid.minX();
    const bool avoidMeetsAlong = !avoid.isNull() && rect.minY() < avoid.maxY() && rect.maxY() > avoid.minY();
    // Scrolling up or down (the columns stay), then sideways (the rows stay).
    bool xFits = rect.minX() >= area.minX() - auditTolerance && rect.maxX() <= area.maxX() + auditTolerance;
    if (xFits && auditShiftExists(rect.minY(), rect.maxY(), area.minY(), area.maxY(), y - maxY, y - minY,
                                  avoidMeetsAcross ? std::optional(std::pair(avoid.minY(), avoid.maxY()))
                                                   : std::nullopt)) {
        return true;
    }
    bool yFits = rect.minY() >= area.minY() - auditTolerance && rect.maxY() <= area.maxY() + auditTolerance;
    return yFits && auditShiftExists(rect.minX(), rect.maxX(), area.minX(), area.maxX(), x - maxX, x - minX,
                                     avoidMeetsAlong ? std::optional(std::pair(avoid.minX(), avoid.maxX()))
                                                     : std::nullopt);
}

// ---- colours

double auditChannel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double auditLuminance(double r, double g, double b) {
    return 0.2126 * auditChannel(r) + 0.7152 * auditChannel(g) + 0.0722 * auditChannel(b);
}

struct AuditRgb {
    double r = 0, g = 0, b = 0;
    double luminance() const { return auditLuminance(r, g, b); }
    std::string hex() const {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", int(std::lround(r * 255)), int(std::lround(g * 255)),
                      int(std::lround(b * 255)));
        return buf;
    }
    bool near(const AuditRgb& o) const {
        return std::abs(r - o.r) * 255 <= auditSameColour && std::abs(g - o.g) * 255 <= auditSameColour &&
               std::abs(b - o.b) * 255 <= auditSameColour;
    }
};

double auditContrast(const AuditRgb& a, const AuditRgb& b) {
    double la = a.luminance();
    double lb = b.luminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

AuditRgb auditOver(const gfx::Rgba& top, double alpha, const AuditRgb& under) {
    double a = std::clamp(top.alpha * alpha, 0.0, 1.0);
    return {top.red * a + under.r * (1 - a), top.green * a + under.g * (1 - a), top.blue * a + under.b * (1 - a)};
}

AuditRgb auditPixel(const gfx::Image::Pixel& p) {
    // Nothing drawn reads as the white a blank screen shows.
    double a = p.a / 255.0;
    return {p.r / 255.0 * a + (1 - a), p.g / 255.0 * a + (1 - a), p.b / 255.0 * a + (1 - a)};
}

// One colour and face of a text.
struct AuditRun {
    gfx::Rgba color;
    double size = 17;
    bool bold = false;
};

bool auditBoldFace(const gfx::Font& font) {
    for (const std::string* name : {&font.faceName(), &font.fontName()}) {
        std::string lower = *name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"bold", "heavy", "black"}) {
            if (lower.find(word) != std::string::npos) return true;
        }
    }
    return false;
}

std::vector<AuditRun> auditRuns(const gfx::AttributedString& text, const gfx::Font& font, const gfx::Color& color,
                                gfx::Style style) {
    std::vector<AuditRun> runs;
    const std::string& chars = text.string();
    for (const auto& run : text.runs()) {
        // A run of blanks shows no colour.
        std::string part = text.substring(run.range).string();
        if (std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        const gfx::Font& f = run.attributes.font ? *run.attributes.font : font;
        const gfx::Color& c = run.attributes.foregroundColor ? *run.attributes.foregroundColor : color;
        runs.push_back({c.rgba(style), f.pointSize(), auditBoldFace(f)});
    }
    if (runs.empty() && !chars.empty()) runs.push_back({color.rgba(style), font.pointSize(), auditBoldFace(font)});
    return runs;
}

// ---- text as drawn

struct AuditText {
    std::shared_ptr<View> view;   // draws the text
    std::shared_ptr<View> named;  // the view a finding names (a button for its title)
    std::size_t order = 0;        // paint order
    gfx::Rect ink;                // the glyphs, in the window
    std::vector<gfx::Rect> lines;  // the glyphs of each line, in the window
    gfx::Rect own;                // where the view lets its text show, in the window
    // The glyphs as a reader sees them: what the view's clipping ancestors
    // let show (a line half scrolled out of its scroll view shows its
    // visible half only); texts meet one another and the views around them
    // there.
    std::vector<gfx::Rect> shownLines;
    gfx::Rect shown;
    bool truncated = false;
    // A field's typed text scrolls inside the field, which shows only what
    // its text area holds: ink and lines are kept within it.
    bool scrollsItself = false;
    std::vector<AuditRun> runs;
};

// The rectangles of a layout's glyphs, line by line, relative to its
// top-left corner, drawn by the renderer's own text drawing; lines that
// show nothing are left out.
std::vector<gfx::Rect> auditInk(const gfx::TextLayout& layout, gfx::Style style) {
    const gfx::Size s = layout.size();
    const double pad = s.height + 4;
    const gfx::Size size{s.width + 2 * pad, s.height + 2 * pad};
    if (!(size.width > 0 && size.height > 0) || size.width * auditScale > 8000 || size.height * auditScale > 8000) {
        return {gfx::Rect{0, 0, s.width, s.height}};
    }
    gfx::Canvas canvas(size, auditScale, style);
    canvas.drawText(layout, {pad, pad});
    gfx::Image image = std::move(canvas).makeImage();
    const auto& lines = layout.lines();
    struct Box {
        int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    };
    std::vector<Box> boxes(std::max<std::size_t>(1, lines.size()));
    std::vector<std::uint8_t> alpha(std::size_t(image.pixelWidth()));
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // The line a row belongs to: the last one starting above it.
        const double at = y / auditScale - pad;
        std::size_t line = 0;
        while (line + 1 < lines.size() && lines[line + 1].frame.minY() <= at) ++line;
        Box& box = boxes[line];
        image.readAlphaRow(y, alpha);
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (alpha[std::size_t(x)] < auditInkAlpha) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    std::vector<gfx::Rect> out;
    for (const auto& box : boxes) {
        if (box.maxX < 0) continue;
        out.push_back({box.minX / auditScale - pad, box.minY / auditScale - pad, (box.maxX + 1 - box.minX) / auditScale,
                       (box.maxY + 1 - box.minY) / auditScale});
    }
    return out;
}

// Draws the view alone the way the renderer does and hears its text: the
// layouts, where they go, the clip they are drawn in.
std::optional<AuditText> auditDrawnText(const std::shared_ptr<View>& view) {
    const gfx::Rect b = view->bounds();
    if (!(b.width() > 0 && b.height() > 0)) return std::nullopt;
    const gfx::Style style = view->traitCollection().colorStyle();
    gfx::Canvas canvas({b.width(), b.height()}, 1, style);
    canvas.translate(-b.origin.x, -b.origin.y);
    AuditText text;
    text.ink = gfx::Rect::null();
    text.own = gfx::Rect::null();
    bool drew = false;
    canvas.setTextObserver([&](const gfx::TextLayout& layout, gfx::Point origin, const gfx::Rect& clip) {
        drew = true;
        text.truncated = text.truncated || layout.isTruncated();
        // Canvas points are the view's bounds moved to the origin.
        for (const auto& line : auditInk(layout, style)) {
            gfx::Rect ink = view->convertTo(line.offsetBy(origin.x + b.origin.x, origin.y + b.origin.y), nullptr);
            text.lines.push_back(ink);
            text.ink = text.ink.union_(ink);
        }
        text.own = text.own.union_(view->convertTo(clip.offsetBy(b.origin.x, b.origin.y), nullptr));
    });
    view->draw(canvas, b);
    if (!drew || text.ink.isNull()) return std::nullopt;
    text.view = view;
    text.named = view;
    if (auto field = std::dynamic_pointer_cast<TextField>(view)) {
        if (!field->text().empty()) {
            text.scrollsItself = true;
            text.runs = auditRuns(field->attributedText(), field->font(), field->textColor(), style);
        } else if (field->attributedPlaceholder()) {
            text.runs = auditRuns(*field->attributedPlaceholder(), field->font(), gfx::Color::placeholderText(), style);
        }
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
        text.runs = auditRuns(textView->attributedText(), textView->font(), textView->textColor(), style);
        text.scrollsItself = true;
    } else if (auto label = std::dynamic_pointer_cast<Label>(view)) {
        text.runs = auditRuns(label->displayedText(), label->font(), label->textColor(), style);
        // A control's text shows inside the control (a pill's caption may
        // not spill out of the pill); a button's title is the button's text.
        // A view acting as a button (a tap recognizer on a pill) counts too;
        // content of a scroll view, and a screen's own view, do not.
        for (auto v = view->superview(); v && !std::dynamic_pointer_cast<ScrollView>(v); v = v->superview()) {
            const bool acts = std::dynamic_pointer_cast<Control>(v) || !v->gestureRecognizers().empty();
            if (!acts) continue;
            auto window = v->window();
            if (window && auditInWindow(*v).width() >= window->bounds().width() - auditTolerance) break;
            text.own = text.own.intersection(auditInWindow(*v));
            break;
        }
        if (auto button = std::dynamic_pointer_cast<Button>(view->superview());
            button && button->titleLabel() == label) {
            text.named = button;
        }
    }
    if (text.scrollsItself) {
        // The part scrolled out of the view's text area is not drawn: it is
        // neither beyond the safe area nor over the field beside it.
        text.lines = auditWithin(text.lines, text.own);
        text.ink = auditUnion(text.lines);
        if (text.ink.isNull()) return std::nullopt;
    }
    text.shownLines = auditWithin(text.lines, auditAncestorsClip(*view));
    text.shown = auditUnion(text.shownLines);
    return text;
}

// ---- the screen

struct AuditEntry {
    std::shared_ptr<View> view;
    std::shared_ptr<Window> window;
};

void auditCollect(const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window,
                  std::vector<AuditEntry>& out) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    out.push_back({view, window});
    for (const auto& s : view->subviews()) auditCollect(s, window, out);
}

// Spans its window's width and at least half its height, and the touch at
// its centre goes to it or to something in front of it (a sheet over a dim
// view), never behind: a screen's view, the dim view behind a sheet, an
// alert's backdrop. What lies behind it, within it, waits for the user to
// answer what is in front.
bool auditCovers(const AuditEntry& e, const std::unordered_map<const View*, std::size_t>& order, std::size_t index) {
    const gfx::Rect w = e.window->bounds();
    const gfx::Rect r = auditInWindow(*e.view);
    if (r.minX() > w.minX() + auditTolerance || r.maxX() < w.maxX() - auditTolerance ||
        r.height() < w.height() / 2) {
        return false;
    }
    auto hit = e.window->hitTest({r.midX(), r.midY()}, nullptr);
    if (!hit) return false;
    auto at = order.find(hit.get());
    return hit == e.view || hit->isDescendant(*e.view) || (at != order.end() && at->second > index);
}

bool auditTextLike(const View& view) {
    return dynamic_cast<const Label*>(&view) || dynamic_cast<const TextField*>(&view) ||
           dynamic_cast<const TextView*>(&view);
}

// Any text the control shows, its own or in a label it holds.
bool auditShowsText(const View& view) {
    if (auto text = visibleText(view); text && !text->empty()) return true;
    for (const auto& s : view.subviews()) {
        if (!s->isHidden() && auditShowsText(*s)) return true;
    }
    return false;
}

std::size_t auditControlCount(const View& view) {
    std::size_t n = dynamic_cast<const Control*>(&view) ? 1 : 0;
    for (const auto& s : view.subviews()) n += auditControlCount(*s);
    return n;
}

// The control's identifier, or that of a view around it that holds no other
// control (a labelled field's wrapper names its field).
bool auditHasName(const Control& control) {
    if (!control.accessibilityIdentifier().empty()) return true;
    for (auto v = control.superview(); v && !std::dynamic_pointer_cast<Window>(v); v = v->superview()) {
        if (auditControlCount(*v) > 1) return false;
        if (!v->accessibilityIdentifier().empty()) return true;
    }
    return false;
}

// Paints over what is behind it: an opaque background, or a picture.
// What a finding names for a view: the control it is a part of, or itself.
const View* auditNamedPart(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (dynamic_cast<const Control*>(v)) return v;
    }
    return &view;
}

bool auditOpaque(const View& view) {
    if (auditEffectiveAlpha(view) < 0.5) return false;
    const gfx::Style style = view.traitCollection().colorStyle();
    if (view.backgroundColor().rgba(style).alpha >= 0.5) return true;
    if (auto image = dynamic_cast<const ImageView*>(&view)) return image->image().has_value();
    // A picture in its layer: a blur of what lies behind it, which shows in
    // place of the text it covers.
    return !view.layer()->contents().isEmpty();
}

class AuditRun_ {
public:
    explicit AuditRun_(const std::vector<std::shared_ptr<Window>>& windowsFrontFirst)
        : windows_(windowsFrontFirst.rbegin(), windowsFrontFirst.rend()) {}

    std::vector<AuditFinding> run() {
        for (const auto& w : windows_) w->layoutIfNeeded();
        for (const auto& w : windows_) auditCollect(w, w, entries_);
        // Covers in paint order, each in screen coordinates.
        std::unordered_map<const View*, std::size_t> order;
        for (std::size_t i = 0; i < entries_.size(); ++i) order[entries_[i].view.get()] = i;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (auditCovers(entries_[i], order, i))
                covers_.push_back({i, onScreen(entries_[i], auditInWindow(*entries_[i].view))});
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto& view = entries_[i].view;
            if (!isShown(*view) || behindCover(i)) continue;
            if (auditTextLike(*view)) {
                if (auto text = auditDrawnText(view)) {
                    text->order = i;
                    texts_.push_back(std::move(*text));
                }
            }
            if (auto control = std::dynamic_pointer_cast<Control>(view)) controls_.push_back({i, control});
            inScope_.insert(view.get());
        }
        findTyping();
        renderScreen();
        for (const auto& t : texts_) checkClipped(t);
        for (const auto& t : texts_) checkKeyboard(t);
        checkOverlaps();
        for (const auto& t : texts_) checkContrast(t);
        checkRulesOfTheirOwn();
        for (const auto& [order, control] : controls_) checkControl(order, control);
        // Every scroll view shown, behind a dim view too: a form left
        // scrolled shows through it and is met again once it closes.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (auto fault = scrollRestFault(*entries_[i].view)) add(AuditRule::scrollRest, *entries_[i].view, i, *fault);
        }
        std::stable_sort(findings_.begin(), findings_.end(), [](const auto& a, const auto& b) {
            if (a.first.level != b.first.level) return a.first.level == AuditLevel::failure;
            if (a.first.rule != b.first.rule) return a.first.rule < b.first.rule;
            return a.second > b.second;
        });
        std::vector<AuditFinding> out;
        for (auto& f : findings_) out.push_back(std::move(f.first));
        return out;
    }

private:
    void add(AuditRule rule, const View& view, std::size_t order, std::string description,
             AuditLevel level = AuditLevel::failure) {
        AuditFinding f;
        f.rule = rule;
        f.level = level;
        f.viewClass = view.className();
        f.identifier = view.accessibilityIdentifier();
        f.text = reportedText(view);
        f.frame = auditInWindow(view);
        f.description = std::move(description);
        findings_.push_back({std::move(f), order});
    }

    static gfx::Rect onScreen(const AuditEntry& e, const gfx::Rect& r) {
        return r.offsetBy(e.window->frame().origin.x, e.window->frame().origin.y);
    }

    // Painted before a cover that holds its centre, and not one of the
    // views the cover lies in.
    bool behindCover(std::size_t i) const {
        const auto& e = entries_[i];
        const gfx::Rect r = onScreen(e, auditInWindow(*e.view));
        const gfx::Point centre{r.midX(), r.midY()};
        for (const auto& [j, area] : covers_) {
            if (j <= i || entries_[j].view->isDescendant(*e.view)) continue;
            if (area.contains(centre)) return true;
        }
        return false;
    }

    // Whether the view painted at `k` is, or lies in, a cover painted after
    // the text and not around it.
    bool inCoverInFrontOf(std::size_t k, const AuditText& text) const {
        const View& view = *entries_[k].view;
        for (const auto& c : covers_) {
            const std::size_t j = c.first;
            if (j <= text.order || j > k) continue;
            const View& cover = *entries_[j].view;
            if (text.view->isDescendant(cover)) continue;
            if (&view == &cover || view.isDescendant(cover)) return true;
        }
        return false;
    }

    // The rectangles of the views painted over the text that hide what is
    // under them (opaque views, pictures), in the window: a reader sees the
    // text around them, on what is behind it, not on them.
    std::vector<gfx::Rect> hiders(const AuditText& t) const {
        std::vector<gfx::Rect> out;
        for (std::size_t k = t.order + 1; k < entries_.size(); ++k) {
            const auto& e = entries_[k];
            const View& cover = *e.view;
            if (e.window != t.view->window() || !inScope_.count(&cover) || !isShown(cover)) continue;
            if (t.view->isDescendant(cover) || cover.isDescendant(*t.named)) continue;
            if (!auditOpaque(cover)) continue;
            const gfx::Rect area = auditVisibleRect(cover);
            if (auditMeet(area, t.ink)) out.push_back(area);
        }
        return out;
    }

    // ---- typing: the keyboard up, a field being edited, Next raised on the
    // keyboard. The field being edited and everything above it stay clear
    // of the keyboard and of what is raised on it; what lies below may go
    // under them only where the screen can scroll it above them.

    void findTyping() {
        const auto& keyboard = Keyboard::shared();
        if (!keyboard.isVisible()) return;
        keyboard_ = keyboard.frame();
        if (auto responder = std::dynamic_pointer_cast<View>(keyboard.inputResponder());
            responder && inScope_.count(responder.get())) {
            edited_ = responder;
        }
        // A bottom button raised with the keyboard: in front, outside any
        // scroll view, at least half the width, sitting on the keyboard.
        for (const auto& [order, control] : controls_) {
            if (!auditTakesTouches(*control) || auditScrollAncestor(*control)) continue;
            auto window = control->window();
            const gfx::Rect area = auditInWindow(*control);
            if (area.width() < window->bounds().width() / 2 || !raised(*window, area)) continue;
            raisedTop_ = std::min(raisedTop_.value_or(area.minY()), area.minY());
            raisedArea_ = raisedArea_ ? raisedArea_->union_(area) : area;
        }
    }

    gfx::Rect keyboardIn(const Window& window) const {
        if (!keyboard_) return gfx::Rect::null();
        return keyboard_->offsetBy(-window.frame().origin.x, -window.frame().origin.y);
    }

    // Where a person typing sees the screen: above the keyboard and what is
    // raised on it; the whole window otherwise.
    gfx::Rect seenWhileTyping(const Window& window) const {
        gfx::Rect area = window.bounds();
        if (!keyboard_) return area;
        double bottom = keyboardIn(window).minY();
        if (raisedTop_) bottom = std::min(bottom, *raisedTop_);
        area.size.height = std::max(0.0, bottom - area.minY());
        return area;
    }

    // The field being edited, or a view that is not below it: it must stay
    // clear while the user types, whatever scrolling could do.
    bool notBelowEdited(const View& view, const gfx::Rect& rect) const {
        if (!edited_ || view.window() != edited_->window()) return false;
        if (&view == edited_.get() || view.isDescendant(*edited_)) return true;
        return rect.minY() < auditInWindow(*edited_).maxY() - auditTolerance;
    }

    // Raised with the keyboard: its bottom on or near the keyboard's top.
    bool raised(const Window& window, const gfx::Rect& area) const {
        if (!keyboard_) return false;
        const double top = keyboardIn(window).minY();
        return area.maxY() >= top - auditRaisedGap && area.minY() < top;
    }

    std::string editedName() const {
        return edited_ ? " while " + name(*auditNamedPart(*edited_)) + " is edited" : std::string();
    }

    void checkKeyboard(const AuditText& t) {
        if (!keyboard_) return;
        const Window& window = *t.view->window();
        const gfx::Rect kb = keyboardIn(window);
        if (std::none_of(t.lines.begin(), t.lines.end(), [&](const gfx::Rect& line) { return auditMeet(line, kb); })) {
            return;
        }
        if (notBelowEdited(*t.view, t.ink)) {
            return add(AuditRule::overlapping, *t.named, t.order,
                       "text drawn at " + auditRect(t.ink) + " lies under the keyboard at " + auditRect(kb) +
                           editedName());
        }
        if (auditScrollsInto(*t.view, t.ink, seenWhileTyping(window), gfx::Rect::null())) return;
        add(AuditRule::overlapping, *t.named, t.order,
            "text drawn at " + auditRect(t.ink) + " lies under the keyboard at " + auditRect(kb) +
                ", and no scrolling brings it above" + editedName());
    }

    static std::string name(const View& view) {
        std::string out = view.className();
        if (!view.accessibilityIdentifier().empty()) out += " id=" + view.accessibilityIdentifier();
        std::string text = reportedText(view);
        if (!text.empty()) out += " " + quoted(text);
        return out;
    }

    void renderScreen() {
        gfx::Rect screen = Screen::main().bounds();
        for (const auto& w : windows_) screen = screen.union_(w->frame());
        screenOrigin_ = screen.origin;
        const int width = int(std::ceil(screen.width() * auditScale - 1e-9));
        const int height = int(std::ceil(screen.height() * auditScale - 1e-9));
        std::optional<gfx::Canvas> canvas;
        for (const auto& w : windows_) {
            gfx::Image image = Renderer::renderWindow(*w, auditScale);
            // One window over the whole screen, the usual case, is the
            // picture itself: drawn onto a canvas of its size it would be
            // copied pixel for pixel, through a second copy for the drawing,
            // 5 MB each that every audit writes afresh (in the explorer's
            // forked copies, page by page).
            if (windows_.size() == 1 && w->frame() == screen && image.pixelWidth() == width &&
                image.pixelHeight() == height) {
                picture_ = std::move(image);
                return;
            }
            if (!canvas) canvas.emplace(screen.size, auditScale);
            if (!image.isEmpty()) canvas->drawImage(image, w->frame().offsetBy(-screen.origin.x, -screen.origin.y));
        }
        if (!canvas) canvas.emplace(screen.size, auditScale);
        picture_ = std::move(*canvas).makeImage();
    }

    // Glyphs cut by under a tenth of a line's height (the bottom of a
    // descender in a label as tall as its font) lose nothing a reader needs.
    static bool cut(const AuditText& t, const gfx::Rect& area) {
        double line = t.lines.empty() ? t.ink.height() : t.ink.height() / double(t.lines.size());
        return auditOverflow(t.ink, area) > std::max(auditTolerance, 0.1 * line);
    }

    void checkClipped(const AuditText& t) {
        const View& view = *t.view;
        if (!t.scrollsItself) {
            if (t.truncated) {
                return add(AuditRule::clipped, *t.named, t.order, "truncated: the text does not fit " +
                                                                       auditRect(t.own) + " and ends in an ellipsis or loses lines");
            }
            if (cut(t, t.own)) {
                return add(AuditRule::clipped, *t.named, t.order,
                           "text drawn at " + auditRect(t.ink) + " runs beyond its bounds " + auditRect(t.own));
            }
        }
        // Ancestors that cut what they hold, the window, its safe area.
        for (auto a = view.superview(); a; a = a->superview()) {
            if (!a->clipsToBounds() || std::dynamic_pointer_cast<Window>(a)) continue;
            const gfx::Rect area = auditInWindow(*a);
            if (!cut(t, area)) continue;
            if (auto scroll = std::dynamic_pointer_cast<ScrollView>(a); scroll && scroll->isScrollEnabled()) {
                if (auditScrollsInto(view, t.ink, area, gfx::Rect::null())) continue;
            }
            return add(AuditRule::clipped, *t.named, t.order,
                       "text drawn at " + auditRect(t.ink) + " is cut by " + name(*a) + " at " + auditRect(area));
        }
        auto window = view.window();
        const gfx::Rect safe = window->bounds().inset(window->safeAreaInsets());
        if (cut(t, safe) && !auditScrollsInto(view, t.ink, safe, gfx::Rect::null())) {
            add(AuditRule::clipped, *t.named, t.order,
                "text drawn at " + auditRect(t.ink) + " lies beyond the safe area " + auditRect(safe));
        }
    }

    void checkOverlaps() {
        std::set<std::pair<const View*, const View*>> seen;
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const AuditText& back = texts_[i];
            // Another text drawn over this one.
            for (std::size_t j = i + 1; j < texts_.size(); ++j) {
                const AuditText& front = texts_[j];
                if (front.named == back.named || front.view->window() != back.view->window()) continue;
                if (inCoverInFrontOf(front.order, back)) continue;
                gfx::Rect common = gfx::Rect::null();
                for (const auto& a : back.shownLines) {
                    for (const auto& b : front.shownLines) {
                        if (auditMeet(a, b)) common = common.union_(a.intersection(b));
                    }
                }
                if (common.isNull()) continue;
                // A form's last field under the bottom button's title at
                // rest: read once the person scrolls it clear.
                if (scrollsClearOf(back, *front.view, auditVisibleRect(*front.named), front.shown)) continue;
                if (!seen.insert({front.named.get(), back.named.get()}).second) continue;
                add(AuditRule::overlapping, *front.named, front.order,
                    "text drawn at " + auditRect(front.ink) + " overlaps " + name(*back.named) + " drawn at " +
                        auditRect(back.ink) + " by " + auditRect(common));
            }
            // An opaque view or a control painted in front of the text.
            for (std::size_t k = back.order + 1; k < entries_.size(); ++k) {
                const auto& e = entries_[k];
                const View& cover = *e.view;
                if (e.window != back.view->window() || !inScope_.count(&cover)) continue;
                if (back.view->isDescendant(cover) || cover.isDescendant(*back.named)) continue;
                // Text of the screen behind a sheet, partly hidden at its
                // edge, is read once the sheet is answered, as the text
                // whose centre it covers: it does not lie under the sheet.
                if (inCoverInFrontOf(k, back)) continue;
                const bool control = dynamic_cast<const Control*>(&cover) && auditTakesTouches(cover);
                if (!control && !auditOpaque(cover)) continue;
                if (!isShown(cover)) continue;
                const gfx::Rect area = auditVisibleRect(cover);
                if (std::none_of(back.shownLines.begin(), back.shownLines.end(),
                                 [&](const gfx::Rect& line) { return auditMeet(line, area); })) {
                    continue;
                }
                // A label inside the covering control belongs to it.
                if (control && back.named->isDescendant(cover)) continue;
                if (scrollsClearOf(back, cover, area, area)) continue;
                const View* coverName = auditNamedPart(cover);
                if (!seen.insert({coverName, back.named.get()}).second) continue;
                add(AuditRule::overlapping, *back.named, back.order,
                    "text drawn at " + auditRect(back.ink) + " lies under " + name(*coverName) + " at " +
                        auditRect(area));
                break;
            }
            checkDrawnOnto(back, seen);
            checkUnderFieldIcon(back);
        }
    }

    // Scrolled text under something fixed in front of it (a view, a control,
    // another text) is read once the person scrolls it clear of `avoid`. The
    // field being typed in, and what is above it, must stay clear of a
    // button raised on the keyboard now, whatever scrolling could do; the
    // front's `area` tells whether it is such a button.
    bool scrollsClearOf(const AuditText& back, const View& front, const gfx::Rect& area,
                        const gfx::Rect& avoid) const {
        const Window& window = *back.view->window();
        if (raised(window, area) && notBelowEdited(*back.view, back.ink)) return false;
        auto scroll = auditScrollAncestor(*back.view);
        return scroll && !front.isDescendant(*scroll) &&
               auditScrollsInto(*back.view, back.ink, seenWhileTyping(window), avoid);
    }

    // Glyphs drawn onto a control or an opaque view painted before the text
    // that the text was not placed on: a title running onto the first
    // choice under it. A text wholly on such a view (a caption laid on a
    // card, a label on a row's tap area) was put there; one that runs onto
    // it from outside was not. A view painted between the two that holds
    // the whole text (the text's own card) hides what is behind.
    void checkDrawnOnto(const AuditText& text, std::set<std::pair<const View*, const View*>>& seen) {
        const auto wholly = [&](const gfx::Rect& area) { return auditOverflow(text.shown, area) <= auditTolerance; };
        const auto eligible = [&](std::size_t k) {
            const auto& e = entries_[k];
            const View& view = *e.view;
            if (e.window != text.view->window() || !inScope_.count(&view) || !isShown(view)) return false;
            // Its ancestors, and a control's own parts.
            if (text.view->isDescendant(view) || view.isDescendant(*text.named)) return false;
            return (dynamic_cast<const Control*>(&view) && auditTakesTouches(view)) || auditOpaque(view);
        };
        for (std::size_t k = 0; k < text.order; ++k) {
            if (!eligible(k)) continue;
            const View& under = *entries_[k].view;
            const gfx::Rect area = auditVisibleRect(under);
            if (wholly(area)) continue;
            if (std::none_of(text.shownLines.begin(), text.shownLines.end(),
                             [&](const gfx::Rect& line) { return auditMeet(line, area); })) {
                continue;
            }
            bool hidden = false;
            for (std::size_t m = k + 1; m < text.order && !hidden; ++m) {
                const auto& e = entries_[m];
                hidden = e.window == text.view->window() && inScope_.count(e.view.get()) && isShown(*e.view) &&
                         !e.view->isDescendant(under) && auditOpaque(*e.view) && wholly(auditVisibleRect(*e.view));
            }
            if (hidden) continue;
            if (auto scroll = auditScrollAncestor(*text.view);
                scroll && !under.isDescendant(*scroll) &&
                auditScrollsInto(*text.view, text.ink, text.view->window()->bounds(), area)) {
                continue;
            }
            const View* underName = auditNamedPart(under);
            if (!seen.insert({underName, text.named.get()}).second) continue;
            add(AuditRule::overlapping, *text.named, text.order,
                "text drawn at " + auditRect(text.ink) + " runs onto " + name(*underName) + " at " + auditRect(area) +
                    ", painted behind it");
            return;
        }
    }

    // A field's typed text runs under the field's own icon (its clear or
    // secure mark, a control of its own) where the icon lies on the text
    // area the text is drawn in: the text must end where the icon begins.
    void checkUnderFieldIcon(const AuditText& text) {
        if (!text.scrollsItself || !std::dynamic_pointer_cast<TextField>(text.view)) return;
        for (std::size_t k = text.order + 1; k < entries_.size(); ++k) {
            const View& icon = *entries_[k].view;
            if (!icon.isDescendant(*text.view) || !inScope_.count(&icon) || !isShown(icon)) continue;
            const auto* image = dynamic_cast<const ImageView*>(&icon);
            if (!(image && image->image()) && !dynamic_cast<const Control*>(&icon)) continue;
            const gfx::Rect area = auditVisibleRect(icon);
            if (std::none_of(text.shownLines.begin(), text.shownLines.end(),
                             [&](const gfx::Rect& line) { return auditMeet(line, area); })) {
                continue;
            }
            add(AuditRule::overlapping, *text.named, text.order,
                "typed text drawn at " + auditRect(text.ink) + " runs under the field's own " + name(icon) + " at " +
                    auditRect(area));
            return;
        }
    }

    // The rules kept in files of their own (AuditScreen.h), on what this
    // audit saw.
    void checkRulesOfTheirOwn() {
        detail::AuditScreen screen;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (inScope_.count(entries_[i].view.get()) && isShown(*entries_[i].view)) {
                screen.views.push_back({entries_[i].view, i});
            }
        }
        for (const auto& t : texts_) screen.texts.push_back({t.view, t.named, t.order, t.ink});
        screen.picture = &picture_;
        screen.origin = screenOrigin_;
        screen.scale = auditScale;
        // The field being edited, even where it is wholly out of sight
        // (not shown, so not in scope), unless a screen in front of it waits
        // for an answer first.
        if (keyboard_) {
            auto responder = std::dynamic_pointer_cast<View>(Keyboard::shared().inputResponder());
            for (std::size_t i = 0; responder && i < entries_.size(); ++i) {
                if (entries_[i].view != responder || behindCover(i)) continue;
                screen.edited = responder;
                screen.editedOrder = i;
                screen.keyboard = keyboardIn(*responder->window());
                screen.raised = raisedArea_;
            }
        }
        screen.add = [this](AuditRule rule, const View& view, std::size_t order, std::string description) {
            add(rule, view, order, std::move(description));
        };
        screen.found = [this](AuditRule rule, const View& view) {
            const gfx::Rect frame = auditInWindow(view);
            return std::any_of(findings_.begin(), findings_.end(), [&](const auto& f) {
                return f.first.rule == rule && f.first.frame == frame && f.first.viewClass == view.className();
            });
        };
        detail::auditNonTextContrast(screen);
        detail::auditOutOfShape(screen);
        detail::auditEditedInSight(screen);
    }

    void checkContrast(const AuditText& t) {
        if (t.runs.empty() || auditDisabled(*t.view)) return;
        auto window = t.view->window();
        // Only what its clipping ancestors let show is read: a caption half
        // scrolled out of its scroll view is read on its own pill, not on
        // the screen beyond the scroll view's edge.
        const gfx::Rect seen = t.ink.intersection(auditVisibleRect(*t.view));
        if (seen.isNull() || seen.width() <= 0 || seen.height() <= 0) return;
        const gfx::Rect ink = seen.offsetBy(window->frame().origin.x - screenOrigin_.x,
                                            window->frame().origin.y - screenOrigin_.y);
        const int x0 = std::max(0, int(std::floor(ink.minX() * auditScale)));
        const int y0 = std::max(0, int(std::floor(ink.minY() * auditScale)));
        const int x1 = std::min(picture_.pixelWidth(), int(std::ceil(ink.maxX() * auditScale)));
        const int y1 = std::min(picture_.pixelHeight(), int(std::ceil(ink.maxY() * auditScale)));
        if (x0 >= x1 || y0 >= y1) return;
        const gfx::Point shift{window->frame().origin.x - screenOrigin_.x, window->frame().origin.y - screenOrigin_.y};
        const auto hidden = hiders(t);
        const auto isHidden = [&](int x, int y) {
            const gfx::Point p{(x + 0.5) / auditScale - shift.x, (y + 0.5) / auditScale - shift.y};
            return std::any_of(hidden.begin(), hidden.end(), [&](const gfx::Rect& r) { return r.contains(p); });
        };
        // Kept as read (4 bytes a pixel, not the 24 of a colour worked out):
        // a long text's box holds tens of thousands of pixels, and in the
        // explorer's forked copies every fresh page written costs a fault.
        std::vector<gfx::Image::Pixel> pixels;
        pixels.reserve(std::size_t(x1 - x0) * std::size_t(y1 - y0));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!isHidden(x, y)) pixels.push_back(picture_.pixelAt(x, y));
            }
        }
        // Wholly hidden: nothing is read (the overlap rule says whether
        // that is a fault).
        if (pixels.empty()) return;
        const double alpha = auditEffectiveAlpha(*t.view);
        double worst = 100;
        const AuditRun* worstRun = nullptr;
        AuditRgb worstBackground, worstText;
        for (const auto& run : t.runs) {
            AuditRgb background = dominantBackground(pixels, run, alpha);
            AuditRgb text = auditOver(run.color, alpha, background);
            double ratio = auditContrast(text, background);
            const bool large = run.size >= AuditThresholds::largeTextSize ||
                               (run.bold && run.size >= AuditThresholds::largeBoldTextSize);
            double needed = large ? AuditThresholds::largeTextContrast : AuditThresholds::minimumContrast;
            if (ratio < needed && ratio / needed < worst) {
                worst = ratio / needed;
                worstRun = &run;
                worstBackground = background;
                worstText = text;
            }
        }
        if (!worstRun) return;
        const bool large = worstRun->size >= AuditThresholds::largeTextSize ||
                           (worstRun->bold && worstRun->size >= AuditThresholds::largeBoldTextSize);
        double ratio = auditContrast(worstText, worstBackground);
        std::ostringstream os;
        os << "text " << worstText.hex() << " on " << worstBackground.hex() << " has a contrast of "
           << std::floor(ratio * 100) / 100 << ":1, under "
           << (large ? AuditThresholds::largeTextContrast : AuditThresholds::minimumContrast) << ":1 for "
           << auditNumber(worstRun->size) << "-point" << (worstRun->bold ? " bold" : "") << " text";
        add(AuditRule::contrast, *t.named, t.order, os.str());
    }

    // The colour most pixels under the text show, leaving out the glyphs'
    // own paint: the background the text is read against.
    static AuditRgb dominantBackground(const std::vector<gfx::Image::Pixel>& pixels, const AuditRun& run,
                                       double alpha) {
        auto key = [](const AuditRgb& c) {
            return (std::uint32_t(std::lround(c.r * 255)) << 16) | (std::uint32_t(std::lround(c.g * 255)) << 8) |
                   std::uint32_t(std::lround(c.b * 255));
        };
        auto mode = [&](const std::function<bool(const AuditRgb&)>& keep, std::size_t& kept) {
            std::unordered_map<std::uint32_t, std::pair<int, AuditRgb>> counts;
            kept = 0;
            for (const auto& read : pixels) {
                const AuditRgb p = auditPixel(read);
                if (!keep(p)) continue;
                ++kept;
                auto& slot = counts[key(p)];
                ++slot.first;
                slot.second = p;
            }
            std::pair<int, AuditRgb> best{0, {}};
            for (const auto& [k, v] : counts) {
                if (v.first > best.first || (v.first == best.first && key(v.second) < key(best.second))) best = v;
            }
            return best.second;
        };
        std::size_t kept = 0;
        AuditRgb first = mode([](const AuditRgb&) { return true; }, kept);
        const AuditRgb paint = auditOver(run.color, alpha, first);
        if (!paint.near(first)) return first;
        // The most common colour is the glyphs' own: look past it. When
        // hardly anything else is there, the text is drawn in the colour of
        // what is behind it.
        std::size_t others = 0;
        AuditRgb second = mode([&](const AuditRgb& p) { return !p.near(paint); }, others);
        if (others * 10 < pixels.size()) return first;
        return second;
    }

    void checkControl(std::size_t order, const std::shared_ptr<Control>& control) {
        if (!auditTakesTouches(*control)) return;
        const gfx::Rect frame = auditInWindow(*control);
        if (!(frame.width() > 0 && frame.height() > 0)) return;
        if (!auditShowsText(*control) && !auditHasName(*control)) {
            add(AuditRule::unnamed, *control, order, "shows no text and has no accessibility identifier");
        }
        if (!control->isEnabled()) return;
        checkReach(order, *control, frame);
        if (frame.width() < AuditThresholds::minimumTarget || frame.height() < AuditThresholds::minimumTarget) {
            add(AuditRule::smallTarget, *control, order,
                auditNumber(frame.width()) + " x " + auditNumber(frame.height()) + " points, under " +
                    auditNumber(AuditThresholds::minimumTarget) + " x " + auditNumber(AuditThresholds::minimumTarget),
                AuditLevel::note);
        }
    }

    // What a finger at the control's centre presses: the front-most window
    // that takes the touch there, and its view.
    std::shared_ptr<View> touched(const Window& window, gfx::Point point) const {
        const gfx::Point onScreen{point.x + window.frame().origin.x, point.y + window.frame().origin.y};
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            const auto& w = *it;
            gfx::Point local{onScreen.x - w->frame().origin.x, onScreen.y - w->frame().origin.y};
            auto hit = w->hitTest(local, nullptr);
            if (hit || w.get() == &window) return hit;
        }
        return nullptr;
    }

    void checkReach(std::size_t order, Control& control, const gfx::Rect& frame) {
        auto window = control.window();
        const gfx::Point centre{frame.midX(), frame.midY()};
        // The keyboard takes the touches where it is.
        if (keyboard_ && keyboardIn(*window).contains(centre)) {
            const gfx::Rect point{centre.x - 0.5, centre.y - 0.5, 1, 1};
            if (!notBelowEdited(control, frame) &&
                auditScrollsInto(control, point, seenWhileTyping(*window), gfx::Rect::null())) {
                return;
            }
            return add(AuditRule::unreachable, control, order,
                       "a finger at its centre (" + auditNumber(centre.x) + ", " + auditNumber(centre.y) +
                           ") presses the keyboard at " + auditRect(keyboardIn(*window)) +
                           (notBelowEdited(control, frame) ? editedName() : ", and no scrolling brings it above"));
        }
        auto hit = touched(*window, centre);
        if (hit && (hit.get() == &control || hit->isDescendant(control) || control.isDescendant(*hit))) return;
        const gfx::Rect avoid = hit ? auditVisibleRect(*hit) : gfx::Rect::null();
        const gfx::Rect point{centre.x - 0.5, centre.y - 0.5, 1, 1};
        const bool guarded = raised(*window, avoid) && notBelowEdited(control, frame);
        if (!guarded && auditScrollsInto(control, point, seenWhileTyping(*window), avoid)) return;
        add(AuditRule::unreachable, control, order,
            "a finger at its centre (" + auditNumber(centre.x) + ", " + auditNumber(centre.y) + ") presses " +
                (hit ? name(*hit) + " at " + auditRect(auditInWindow(*hit)) : std::string("nothing")));
    }

    std::vector<std::shared_ptr<Window>> windows_;  // back to front
    std::vector<AuditEntry> entries_;                // paint order
    // The views that start the screen in front (auditCovers), on the screen.
    std::vector<std::pair<std::size_t, gfx::Rect>> covers_;
    // The views of the front-most screen.
    std::set<const View*> inScope_;
    std::vector<AuditText> texts_;
    std::vector<std::pair<std::size_t, std::shared_ptr<Control>>> controls_;
    gfx::Image picture_;
    gfx::Point screenOrigin_;
    // Typing: the keyboard's frame on the screen while it is up, the field
    // being edited, the top of a button raised on the keyboard.
    std::optional<gfx::Rect> keyboard_;
    std::shared_ptr<View> edited_;
    std::optional<double> raisedTop_;
    std::optional<gfx::Rect> raisedArea_;
    std::vector<std::pair<AuditFinding, std::size_t>> findings_;
};

}  // namespace

const char* auditRuleName(AuditRule rule) {
    switch (rule) {
        case AuditRule::clipped:
            return "clipped";
        case AuditRule::overlapping:
            return "overlapping";
        case AuditRule::contrast:
            return "contrast";
        case AuditRule::unreachable:
            return "unreachable";
        case AuditRule::unnamed:
            return "unnamed";
        case AuditRule::smallTarget:
            return "small target";
        case AuditRule::nonTextContrast:
            return "non-text contrast";
        case AuditRule::outOfShape:
            return "out of shape";
        case AuditRule::scrollRest:
            return "scroll rest";
        case AuditRule::editedOutOfSight:
            return "edited out of sight";
    }
    return "";
}

std::string AuditFinding::line() const {
    std::string out = level == AuditLevel::note ? "note: " : "";
    out += auditRuleName(rule);
    out += ": " + viewClass;
    if (!identifier.empty()) out += " id=" + identifier;
    if (!text.empty()) out += " " + quoted(text);
    out += " " + auditRect(frame) + ": " + description;
    return out;
}

std::vector<AuditFinding> audit(const std::vector<std::shared_ptr<Window>>& windows) {
    return AuditRun_(windows).run();
}

std::vector<AuditFinding> audit(const Driver& driver) {
    return audit(driver.windows());
}

namespace detail {

double auditContrastRatio(const gfx::Rgba& a, const gfx::Rgba& b) {
    return auditContrast({a.red, a.green, a.blue}, {b.red, b.green, b.blue});
}

std::string auditRectText(const gfx::Rect& rect) {
    return auditRect(rect);
}

gfx::Rect auditShowableArea(const View& view) {
    return auditAncestorsClip(view);
}

bool auditInDisabledControl(const View& view) {
    return auditDisabled(view);
}

bool auditPaintsOver(const View& view) {
    return auditOpaque(view);
}

}  // namespace detail

std::string reportedText(const View& view) {
    if (auto field = dynamic_cast<const TextField*>(&view)) {
        if (!field->text().empty()) return "<" + std::to_string(report::codePoints(field->text())) + " characters>";
        return field->placeholder().value_or("");
    }
    if (auto textView = dynamic_cast<const TextView*>(&view); textView && textView->isEditable()) {
        if (textView->text().empty()) return "";
        return "<" + std::to_string(report::codePoints(textView->text())) + " characters>";
    }
    if (auto text = visibleText(view)) return *text;
    // A control that shows its text in labels of its own (a country
    // button's name).
    if (dynamic_cast<const Control*>(&view)) {
        for (const auto& s : view.subviews()) {
            if (s->isHidden()) continue;
            if (auto label = std::dynamic_pointer_cast<Label>(s)) {
                if (auto t = visibleText(*label); t && !t->empty()) return *t;
            }
        }
    }
    return "";
}

}  // namespace ui::testing
