// The audit's rule for non-text contrast: a mark that carries meaning (a
// mask dot, a chevron, a close mark) and the edge of a control need 3:1
// against what lies behind them, or a person does not see them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/AuditScreen.h"

namespace ui::testing::detail {

namespace {

// A mark is icon-sized: its shorter side at most this (an illustration or a
// photograph is a picture, not a mark).
constexpr double contrastMarkSide = 48;
// A pixel of the view drawn alone is the mark's from this coverage (0...255),
// and nothing of it below the faint one.
constexpr int contrastMarkCoverage = 192;
constexpr int contrastFaintCoverage = 8;
// Fewer pixels than this are no mark to judge.
constexpr std::size_t contrastFewestPixels = 4;
// A mark is of one colour: at least this share of its pixels near the most
// common one (a logo of several colours is judged by its own maker).
constexpr double contrastOneColourShare = 0.75;
// Two colours this close on every channel (0...255) are the same paint.
constexpr int contrastSameColour = 12;
// What lies around a mark is read this far (points) beyond its frame.
constexpr double contrastBand = 2;
// A control's edge line: this thin at most, and along most of its side.
constexpr double contrastEdgeLine = 3;

struct ContrastRgb {
    double r = 0, g = 0, b = 0;
    std::uint32_t key() const {
        return (std::uint32_t(std::lround(r * 255)) << 16) | (std::uint32_t(std::lround(g * 255)) << 8) |
               std::uint32_t(std::lround(b * 255));
    }
    bool near(const ContrastRgb& o) const {
        return std::abs(r - o.r) * 255 <= contrastSameColour && std::abs(g - o.g) * 255 <= contrastSameColour &&
               std::abs(b - o.b) * 255 <= contrastSameColour;
    }
    gfx::Rgba rgba() const { return {r, g, b, 1}; }
    std::string hex() const {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(key()));
        return buf;
    }
};

// The most common colour of `colours` and the share of them near it.
std::optional<std::pair<ContrastRgb, double>> contrastMostCommon(const std::vector<ContrastRgb>& colours) {
    if (colours.size() < contrastFewestPixels) return std::nullopt;
    std::unordered_map<std::uint32_t, std::pair<std::size_t, ContrastRgb>> counts;
    for (const auto& c : colours) {
        auto& slot = counts[c.key()];
        ++slot.first;
        slot.second = c;
    }
    std::pair<std::size_t, ContrastRgb> best{0, {}};
    for (const auto& [key, value] : counts) {
        if (value.first > best.first || (value.first == best.first && key < best.second.key())) best = value;
    }
    const auto nearBest = std::count_if(colours.begin(), colours.end(),
                                        [&](const ContrastRgb& c) { return c.near(best.second); });
    return std::pair(best.second, double(nearBest) / double(colours.size()));
}

// The screen as rendered, read at points of a window.
class ContrastPicture {
public:
    explicit ContrastPicture(const AuditScreen& screen) : screen_(screen) {}

    // The colour shown at `point` of `window` (nothing drawn reads as white).
    std::optional<ContrastRgb> at(const Window& window, gfx::Point point) const {
        const gfx::Image& picture = *screen_.picture;
        const int x = int(std::floor((point.x + window.frame().origin.x - screen_.origin.x) * screen_.scale));
        const int y = int(std::floor((point.y + window.frame().origin.y - screen_.origin.y) * screen_.scale));
        if (x < 0 || y < 0 || x >= picture.pixelWidth() || y >= picture.pixelHeight()) return std::nullopt;
        const gfx::Image::Pixel p = picture.pixelAt(x, y);
        const double a = p.a / 255.0;
        return ContrastRgb{p.r / 255.0 * a + (1 - a), p.g / 255.0 * a + (1 - a), p.b / 255.0 * a + (1 - a)};
    }

    // The colours of the pixel centres in `area` (window points) for which
    // `keep` holds.
    template <class Keep>
    void collect(const Window& window, const gfx::Rect& area, std::vector<ContrastRgb>& out, Keep keep) const {
        if (area.isNull() || area.isEmpty()) return;
        const double step = 1 / screen_.scale;
        for (double y = std::floor(area.minY() * screen_.scale) * step + step / 2; y < area.maxY(); y += step) {
            for (double x = std::floor(area.minX() * screen_.scale) * step + step / 2; x < area.maxX(); x += step) {
                const gfx::Point p{x, y};
                if (!area.contains(p) || !keep(p)) continue;
                if (auto c = at(window, p)) out.push_back(*c);
            }
        }
    }

private:
    const AuditScreen& screen_;
};

gfx::Rect contrastInWindow(const View& view) {
    return view.convertTo(view.bounds(), nullptr);
}

std::string contrastRatioText(double ratio) {
    std::ostringstream os;
    os << std::floor(ratio * 100) / 100;
    return os.str();
}

class NonTextContrast {
public:
    explicit NonTextContrast(const AuditScreen& screen) : screen_(screen), picture_(screen) {}

    void run() {
        for (const auto& shown : screen_.views) {
            const View& view = *shown.view;
            if (!view.window() || auditInDisabledControl(view)) continue;
            if (auto image = dynamic_cast<const ImageView*>(&view); image && image->image()) {
                checkMark(*image, shown.order);
            }
            if (auto control = dynamic_cast<const Control*>(&view)) checkEdges(*control, shown.order);
        }
    }

private:
    // Where views painted after the one at `order`, and not inside it, hide
    // `area`: a mark or an edge under Next raised on the keyboard is read
    // neither on Next nor at all.
    std::vector<gfx::Rect> hiders(const View& view, std::size_t order, const gfx::Rect& area) const {
        std::vector<gfx::Rect> out;
        for (const auto& shown : screen_.views) {
            const View& other = *shown.view;
            if (shown.order <= order || other.window() != view.window() || other.isDescendant(view)) continue;
            if (!auditPaintsOver(other)) continue;
            const gfx::Rect r = contrastInWindow(other).intersection(auditShowableArea(other));
            const gfx::Rect common = r.intersection(area);
            if (!common.isNull() && !common.isEmpty()) out.push_back(r);
        }
        return out;
    }

    static bool contrastHidden(const std::vector<gfx::Rect>& hiders, gfx::Point p) {
        return std::any_of(hiders.begin(), hiders.end(), [&](const gfx::Rect& r) { return r.contains(p); });
    }

    // Reports `subject` against `behind` below 3:1.
    void judge(const View& named, std::size_t order, const char* what, const ContrastRgb& subject,
               const ContrastRgb& behind, const gfx::Rect& where) {
        const double ratio = auditContrastRatio(subject.rgba(), behind.rgba());
        if (ratio >= AuditThresholds::nonTextContrast) return;
        std::ostringstream os;
        os << what << " " << subject.hex() << " on " << behind.hex() << " at " << auditRectText(where)
           << " has a contrast of " << contrastRatioText(ratio) << ":1, under " << AuditThresholds::nonTextContrast
           << ":1 for " << (std::string(what) == "mark" ? "an icon or mark that carries meaning" : "a control's edge");
        screen_.add(AuditRule::nonTextContrast, named, order, os.str());
    }

    // An icon-sized picture of one colour: its colour as shown against the
    // colour most shown around it, within its frame and a band beyond.
    void checkMark(const ImageView& view, std::size_t order) {
        const Window& window = *view.window();
        const gfx::Rect frame = contrastInWindow(view);
        if (std::min(frame.width(), frame.height()) > contrastMarkSide) return;
        const gfx::Rect area = auditShowableArea(view);
        const gfx::Rect seen = frame.intersection(area);
        if (seen.isNull() || seen.isEmpty()) return;
        const gfx::Image alone = Renderer::render(view, screen_.scale);
        if (alone.isEmpty()) return;
        const gfx::Rect b = view.bounds();
        const gfx::Style style = view.traitCollection().colorStyle();
        const gfx::Rgba own = view.backgroundColor().rgba(style);
        // The coverage of the view's own drawing at a window point, leaving
        // out its own background. The point goes back through the view's
        // own transform: a chevron turned half a circle is drawn where its
        // unturned drawing is empty.
        const gfx::AffineTransform toView = view.transformToRoot().inverted();
        const auto coverage = [&](gfx::Point p) {
            const gfx::Point local = toView.apply(p);
            const int x = int(std::floor((local.x - b.minX()) * screen_.scale));
            const int y = int(std::floor((local.y - b.minY()) * screen_.scale));
            if (x < 0 || y < 0 || x >= alone.pixelWidth() || y >= alone.pixelHeight()) return 0;
            const gfx::Image::Pixel px = alone.pixelAt(x, y);
            if (own.alpha >= 0.5) {
                const ContrastRgb c{px.r / 255.0, px.g / 255.0, px.b / 255.0};
                if (c.near({own.red, own.green, own.blue})) return 0;
            }
            return int(px.a);
        };
        const gfx::Rect reach = frame.insetBy(-contrastBand, -contrastBand).intersection(area);
        const auto hidden = hiders(view, order, reach);
        std::vector<ContrastRgb> mark;
        picture_.collect(window, seen, mark, [&](gfx::Point p) {
            return coverage(p) >= contrastMarkCoverage && !contrastHidden(hidden, p);
        });
        const auto ink = contrastMostCommon(mark);
        if (!ink || ink->second < contrastOneColourShare) return;
        std::vector<ContrastRgb> around;
        picture_.collect(window, reach, around, [&](gfx::Point p) {
            return (!frame.contains(p) || coverage(p) < contrastFaintCoverage) && !contrastHidden(hidden, p);
        });
        const auto behind = contrastMostCommon(around);
        if (!behind) return;
        // A button's image is the button's mark.
        const View* named = &view;
        if (auto button = std::dynamic_pointer_cast<Button>(view.superview());
            button && button->imageView().get() == &view) {
            named = button.get();
        }
        judge(*named, order, "mark", ink->first, behind->first, frame);
    }

    // The edge a control draws: its border, or a line of its own along one
    // side (a field's underline).
    void checkEdges(const Control& control, std::size_t order) {
        const Window& window = *control.window();
        const gfx::Rect frame = contrastInWindow(control);
        const gfx::Rect area = auditShowableArea(control);
        const gfx::Style style = control.traitCollection().colorStyle();
        const Layer& layer = *control.layer();
        if (layer.borderWidth() >= 0.5 && layer.borderColor().rgba(style).alpha > 0.1) {
            const gfx::Rect inner = frame.insetBy(layer.borderWidth(), layer.borderWidth());
            checkLine(control, order, frame, [&](gfx::Point p) { return !inner.contains(p); }, area, window);
        }
        for (const auto& sub : control.subviews()) {
            if (sub->isHidden() || sub->alpha() < 0.01 || !sub->subviews().empty()) continue;
            if (sub->backgroundColor().rgba(sub->traitCollection().colorStyle()).alpha < 0.1) continue;
            const gfx::Rect line = contrastInWindow(*sub);
            const bool alongBottomOrTop =
                std::abs(line.maxY() - frame.maxY()) <= 1 || std::abs(line.minY() - frame.minY()) <= 1;
            if (line.height() > contrastEdgeLine || line.width() < frame.width() / 2 || !alongBottomOrTop) continue;
            checkLine(control, order, line, [](gfx::Point) { return true; }, area, window);
        }
    }

    // The colour most shown on the edge's pixels (those of `edge` for which
    // `onEdge` holds) against the colour most shown in a band around it.
    template <class OnEdge>
    void checkLine(const Control& control, std::size_t order, const gfx::Rect& edge, OnEdge onEdge,
                   const gfx::Rect& area, const Window& window) {
        const gfx::Rect band = edge.insetBy(-contrastBand, -contrastBand).intersection(area);
        const auto hidden = hiders(control, order, band);
        std::vector<ContrastRgb> line;
        std::size_t onTheEdge = 0;
        picture_.collect(window, edge.intersection(area), line, [&](gfx::Point p) {
            if (!onEdge(p)) return false;
            ++onTheEdge;
            return !contrastHidden(hidden, p);
        });
        // An edge mostly hidden by a view in front (a sheet risen to just
        // under a form's field) shows a sliver along that view's border,
        // blended with it: not the colour the control gives its edge, and
        // not where anyone reads it.
        if (line.size() * 2 < onTheEdge) return;
        const auto shown = contrastMostCommon(line);
        if (!shown) return;
        std::vector<ContrastRgb> beside;
        picture_.collect(window, band, beside,
                         [&](gfx::Point p) { return !edge.contains(p) && !contrastHidden(hidden, p); });
        const auto behind = contrastMostCommon(beside);
        if (!behind) return;
        judge(control, order, "edge", shown->first, behind->first, edge);
    }

    const AuditScreen& screen_;
    ContrastPicture picture_;
};

}  // namespace

void auditNonTextContrast(const AuditScreen& screen) {
    NonTextContrast(screen).run();
}

}  // namespace ui::testing::detail
