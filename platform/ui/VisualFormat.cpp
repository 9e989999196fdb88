/*
 * Turns a visual format string such as `H:|-[a]-12-[b]` into layout constraints.
 * LayoutConstraint::constraints makes a VflParser for the call; its parse() moves one cursor,
 * `i_`, through the text from left to right, and the helpers read a token or a group at that
 * cursor and advance it. Constraints gather in `out_` in the order they are read, with those of
 * the alignment options last. Text that does not fit the grammar ends the parse with a
 * LayoutError.
 */
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/Constraint.h"
#include "ui/View.h"

namespace ui {

namespace {

constexpr double vflStandardSpacing = 8;
constexpr double vflStandardSuperviewSpacing = 20;

struct VflPredicate {
    LayoutRelation relation = LayoutRelation::equal;
    double constant = 0;
    std::shared_ptr<View> view;  // a size relative to another view
    double priority = LayoutPriority::required;
};

// Three cases: `[a][b]` leaves `present` false and the spacing is 0; `[a]-[b]` sets `standard`;
// `[a]-12-[b]` fills `predicates`, which stays empty in the other two.
struct VflConnection {
    bool present = false;   // a '-' was written
    bool standard = false;  // '-' alone
    std::vector<VflPredicate> predicates;
};

// Refers to the caller's text and maps without copying them, so they must outlive the parser. One
// parser serves one parse(), which uses up the cursor and `out_`.
class VflParser {
public:
    VflParser(std::string_view format, const std::map<std::string, double>& metrics,
              const std::map<std::string, std::shared_ptr<View>>& views)
        : s_(format), metrics_(metrics), views_(views) {}

    // `pending` carries the connection just read until the view or '|' on its far side is known;
    // only then does it become constraints. `H:|-[a]-12-[b]|` gives a.leading = superview.leading
    // + 20, b.leading = a.trailing + 12 and superview.trailing = b.trailing + 0.
    std::vector<std::shared_ptr<LayoutConstraint>> parse(LayoutFormatOptions options) {
        skipSpaces();
        if (s_.substr(i_, 2) == "H:") {
            i_ += 2;
        } else if (s_.substr(i_, 2) == "V:") {
            vertical_ = true;
            i_ += 2;
        }
        skipSpaces();
        bool leadingSuperview = false;
        VflConnection pending;
        if (consume('|')) {
            leadingSuperview = true;
            pending = parseConnection();
        }
        std::shared_ptr<View> previous;
        std::vector<std::shared_ptr<View>> ordered;
        for (;;) {
            skipSpaces();
            if (!consume('[')) fail("expected a view ('[name]')");
            std::shared_ptr<View> view = parseView();
            ordered.push_back(view);
            if (previous) {
                connect(*view, leadingAttribute(), *previous, trailingAttribute(), pending, vflStandardSpacing);
            } else if (leadingSuperview) {
                auto sv = superviewOf(*view);
                connect(*view, leadingAttribute(), *sv, leadingAttribute(), pending, vflStandardSuperviewSpacing);
            }
            previous = view;
            pending = parseConnection();
            skipSpaces();
            if (consume('|')) {
                auto sv = superviewOf(*view);
                // The superview is passed as the later item, so a positive spacing insets the
                // view: `[a]-|` gives superview.trailing = a.trailing + 20.
                connect(*sv, trailingAttribute(), *view, trailingAttribute(), pending, vflStandardSuperviewSpacing);
                skipSpaces();
                if (i_ != s_.size()) fail("unexpected text after the superview edge");
                break;
            }
            if (i_ == s_.size()) {
                // `[a]-8-` ends up here; `[a]-` fails earlier, in parseConstant, for want of a
                // number.
                if (pending.present) fail("a spacing must be followed by a view or '|'");
                break;
            }
        }
        align(ordered, options);
        return std::move(out_);
    }

private:
    LayoutAttribute leadingAttribute() const { return vertical_ ? LayoutAttribute::top : LayoutAttribute::leading; }
    LayoutAttribute trailingAttribute() const {
        return vertical_ ? LayoutAttribute::bottom : LayoutAttribute::trailing;
    }
    LayoutAttribute dimension() const { return vertical_ ? LayoutAttribute::height : LayoutAttribute::width; }

    // Shows the format with a caret under column `i_`, so some callers set `i_` back to the start
    // of the bad token first. For `[a` the cursor is 2 and the caret lands just after the `a`.
    [[noreturn]] void fail(const std::string& message) const {
        throw LayoutError("Unable to parse constraint format: " + message + "\n" + std::string(s_) + "\n" +
                          std::string(std::min(i_, s_.size()), ' ') + "^");
    }

    void skipSpaces() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }

    // Spaces are skipped even when the character does not match, so blanks may stand between
    // tokens.
    bool consume(char c) {
        skipSpaces();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    bool peek(char c) {
        skipSpaces();
        return i_ < s_.size() && s_[i_] == c;
    }

    std::string parseName() {
        skipSpaces();
        std::size_t start = i_;
        if (i_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) {
            ++i_;
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
        }
        return std::string(s_.substr(start, i_ - start));
    }

    // Without a digit or point after the optional sign, the cursor goes back before the sign and
    // the caller can try a name. Digits and points are gathered freely and strtod judges them: it
    // stops at the second point of `1.2.3`, which fails as malformed.
    std::optional<double> parseNumber() {
        skipSpaces();
        std::size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
        std::size_t digits = i_;
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
        if (i_ == digits) {
            i_ = start;
            return std::nullopt;
        }
        std::string text(s_.substr(start, i_ - start));
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (!end || *end != '\0') {
            i_ = start;
            fail("malformed number '" + text + "'");
        }
        return v;
    }

    // A number or a metric name.
    double parseConstant(bool allowView, std::shared_ptr<View>* view) {
        // Numbers come first, then metrics, then views, so a metric hides a view of the same name.
        // A view is handed back through `*view` with 0 as the value, and a null entry counts as
        // not found.
        if (auto n = parseNumber()) return *n;
        std::size_t at = i_;
        std::string name = parseName();
        if (name.empty()) fail("expected a number or a name");
        if (auto m = metrics_.find(name); m != metrics_.end()) return m->second;
        if (allowView) {
            if (auto v = views_.find(name); v != views_.end() && v->second) {
                *view = v->second;
                return 0;
            }
        }
        i_ = at;
        fail("'" + name + "' is not a key in the metrics" + std::string(allowView ? " or views" : "") + " dictionary");
    }

    VflPredicate parsePredicate(bool allowView) {
        VflPredicate p;
        skipSpaces();
        std::string_view rest = s_.substr(i_);
        if (rest.starts_with("==")) {
            i_ += 2;
        } else if (rest.starts_with("<=")) {
            p.relation = LayoutRelation::lessThanOrEqual;
            i_ += 2;
        } else if (rest.starts_with(">=")) {
            p.relation = LayoutRelation::greaterThanOrEqual;
            i_ += 2;
        }
        p.constant = parseConstant(allowView, &p.view);
        if (consume('@')) {
            std::shared_ptr<View> none;
            p.priority = parseConstant(false, &none);
            // The negated range test also rejects NaN, which a metric can hold.
            if (!(p.priority >= 1 && p.priority <= 1000)) fail("priority outside 1...1000");
        }
        return p;
    }

    // Relations, priorities and commas need the parentheses: `-8-` is fine bare, but a minimum is
    // written `-(>=8)-`. The result is never empty, because `()` fails in parseConstant.
    std::vector<VflPredicate> parsePredicateList(bool allowView) {
        std::vector<VflPredicate> list;
        if (consume('(')) {
            do {
                list.push_back(parsePredicate(allowView));
            } while (consume(','));
            if (!consume(')')) fail("expected ')'");
        } else {
            std::shared_ptr<View> none;
            VflPredicate p;
            p.constant = parseConstant(false, &none);
            list.push_back(p);
        }
        return list;
    }

    VflConnection parseConnection() {
        VflConnection c;
        if (!consume('-')) return c;
        c.present = true;
        if (peek('[') || peek('|')) {
            c.standard = true;
            return c;
        }
        c.predicates = parsePredicateList(false);
        if (!consume('-')) fail("expected '-' after the spacing");
        return c;
    }

    std::shared_ptr<View> parseView() {
        std::size_t at = i_;
        std::string name = parseName();
        if (name.empty()) fail("expected a view name");
        auto it = views_.find(name);
        if (it == views_.end() || !it->second) {
            i_ = at;
            fail("'" + name + "' is not a key in the views dictionary");
        }
        std::shared_ptr<View> view = it->second;
        if (peek('(')) {
            // `[a(>=40,<=80)]` gives two size constraints; `[a(==b)]` ties a's size to b's with
            // multiplier 1 and constant 0. They enter `out_` before the connection to the previous
            // view.
            for (const VflPredicate& p : parsePredicateList(true)) {
                std::optional<LayoutAnchor> second;
                if (p.view) second = p.view->anchor(dimension());
                auto c = LayoutConstraint::make(view->anchor(dimension()), p.relation, second, 1,
                                                p.view ? 0 : p.constant, p.priority);
                out_.push_back(c);
            }
        }
        if (!consume(']')) fail("expected ']'");
        // Keeps the autoresizing mask from adding constraints beside the ones made here. Only
        // views in brackets are changed; a superview reached through '|' keeps its setting.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        return view;
    }

    std::shared_ptr<View> superviewOf(const View& view) {
        auto sv = view.superview();
        if (!sv) fail("'|' stands for the superview, but " + view.description() + " has none");
        return sv;
    }

    // `later.laterAttr  relation  earlier.earlierAttr + spacing`
    void connect(View& later, LayoutAttribute laterAttr, View& earlier, LayoutAttribute earlierAttr,
                 const VflConnection& c, double standard) {
        // An absent connection becomes spacing 0 and a lone '-' the standard value, both as one
        // equal, required predicate. Otherwise each predicate in the list makes a constraint.
        std::vector<VflPredicate> predicates = c.predicates;
        if (!c.present || c.standard) {
            VflPredicate p;
            p.constant = c.present ? standard : 0;
            predicates = {p};
        }
        for (const VflPredicate& p : predicates) {
            out_.push_back(LayoutConstraint::make(later.anchor(laterAttr), p.relation, earlier.anchor(earlierAttr), 1,
                                                  p.constant, p.priority));
        }
    }

    // Links neighbours: with `alignAllTop`, `H:[a][b][c]` adds b.top = a.top and c.top = b.top.
    // Options can be combined, and a single view gets no constraint.
    void align(const std::vector<std::shared_ptr<View>>& views, LayoutFormatOptions options) {
        struct Option {
            LayoutFormatOptions flag;
            LayoutAttribute attribute;
        };
        static const Option all[] = {
            {LayoutFormatOptions::alignAllLeft, LayoutAttribute::left},
            {LayoutFormatOptions::alignAllRight, LayoutAttribute::right},
            {LayoutFormatOptions::alignAllTop, LayoutAttribute::top},
            {LayoutFormatOptions::alignAllBottom, LayoutAttribute::bottom},
            {LayoutFormatOptions::alignAllLeading, LayoutAttribute::leading},
            {LayoutFormatOptions::alignAllTrailing, LayoutAttribute::trailing},
            {LayoutFormatOptions::alignAllCenterX, LayoutAttribute::centerX},
            {LayoutFormatOptions::alignAllCenterY, LayoutAttribute::centerY},
        };
        for (const Option& o : all) {
            if (!(options & o.flag)) continue;
            // A horizontal format takes attributes such as top or centerY, a vertical one those
            // such as left. This runs before the views are looped over, so a wrong option throws
            // even for one view.
            bool across = vertical_ ? isHorizontalAttribute(o.attribute) : isVerticalAttribute(o.attribute);
            if (!across) {
                throw LayoutError(
                    "Unable to parse constraint format: an alignment option must be across the "
                    "format's direction\n" +
                    std::string(s_));
            }
            for (std::size_t k = 1; k < views.size(); ++k) {
                out_.push_back(LayoutConstraint::make(views[k]->anchor(o.attribute), LayoutRelation::equal,
                                                      views[k - 1]->anchor(o.attribute)));
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    bool vertical_ = false;
    const std::map<std::string, double>& metrics_;
    const std::map<std::string, std::shared_ptr<View>>& views_;
    std::vector<std::shared_ptr<LayoutConstraint>> out_;
};

}  // namespace

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraints(
    std::string_view visualFormat, LayoutFormatOptions options, const std::map<std::string, double>& metrics,
    const std::map<std::string, std::shared_ptr<View>>& views) {
    VflParser parser(visualFormat, metrics, views);
    // A std::invalid_argument raised while the constraints are built reaches the caller as a
    // LayoutError that keeps its text.
    try {
        return parser.parse(options);
    } catch (const std::invalid_argument& e) {
        throw LayoutError(std::string("Unable to make constraints from the format: ") + e.what());
    }
}

}  // namespace ui
