// How the cost of laying out text grows with the text: each family of input
// (labels, text views, text layouts and pages) at three sizes, N, 2N and 4N,
// with the exponent of the growth between them. A layout that costs what it
// holds grows with an exponent near 1 (N log N gives about 1.1 at these
// sizes); one whose cost grows with the square of a paragraph, a line or a
// run list shows 2 or more.
//
//     bench_text_growth [--top KB] [--cap SECONDS] [--only TEXT]... [--list]
//
// --top is the largest size (4N, 256 KB by default: what a page may hold).
// A family stops growing once one of its runs took longer than --cap
// seconds of wall time (2 by default): the sizes left are printed as
// "over cap", so the whole run stays within minutes even where a family
// grows with the cube of its size. --only keeps the families whose name
// contains one of the texts.
//
// Times are the process's processor time (every thread), the minimum of a
// few runs, with the wall time of the same run in brackets; the exponents
// come from the processor times, which a loaded machine disturbs less. Two
// sizes whose exponent comes out over 1.3 are run again and keep their
// faster figures, so that a busy moment of the machine does not read as
// growth; the families still over 1.3 are named at the end.
// Not a test: nothing here passes or fails.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "ui/Label.h"

#include "text_on_screen.h"

namespace {

using text_on_screen::kScreenHeight;
using text_on_screen::kScreenWidth;
using text_on_screen::loadPage;
using text_on_screen::plainLabel;
using text_on_screen::processSeconds;
using text_on_screen::showTextView;
using text_on_screen::sizeText;

constexpr double kNLogNExponent = 1.3;

// ---- inputs

// `prefix`, then `unit(i)` for i = 0, 1, ... while the whole (with `suffix`)
// stays within `bytes`.
std::string fill(std::size_t bytes, std::string_view prefix, const std::function<std::string(std::size_t)>& unit,
                 std::string_view suffix = {}) {
    std::string text(prefix);
    text.reserve(bytes);
    for (std::size_t i = 0;; ++i) {
        const std::string next = unit(i);
        if (text.size() + next.size() + suffix.size() > bytes) break;
        text += next;
    }
    text += suffix;
    return text;
}

std::function<std::string(std::size_t)> same(std::string unit) {
    return [unit = std::move(unit)](std::size_t) { return unit; };
}

// Ordinary words of a few lengths, as a page or a long message has them.
std::string word(std::size_t i) {
    static const char* const words[] = {"the ", "transfer ", "is ", "sent ", "to ", "account ", "number ", "once ",
                                        "you ", "confirm ", "it ", "here, "};
    return words[i % (sizeof words / sizeof *words)];
}

std::string koreanWord(std::size_t i) {
    static const char* const words[] = {"받는 ", "분의 ", "계좌번호를 ", "확인해 ", "주세요. ", "송금 ", "후에는 ", "취소할 ",
                                        "수 ", "없습니다. "};
    return words[i % (sizeof words / sizeof *words)];
}

// ---- timing

struct Times {
    double cpu = 0;   // seconds of processor time, every thread
    double wall = 0;  // seconds
};

// What one run laid out, to show the work was done (a size, a line count,
// or why a page was refused).
using Work = std::function<std::string()>;

struct Measured {
    Times best;
    std::string result;
};

// The fastest of a few runs: at least three unless one is long already,
// more while they are short.
Measured measure(const Work& work) {
    Measured m{{1e300, 1e300}, {}};
    double spent = 0;
    for (int run = 0; run < 9; ++run) {
        const double cpu0 = processSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        m.result = work();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = processSeconds() - cpu0;
        if (cpu < m.best.cpu) m.best = {cpu, wall};
        spent += wall;
        if (wall > 1.0 || (run >= 2 && spent > 2.0)) break;
    }
    return m;
}

// ---- what is laid out

// A label measured at the screen's width and drawn at the size it gave,
// on a screen-sized canvas.
Work labelWork(std::string text, int lines, gfx::LineBreakMode mode) {
    return [text = std::move(text), lines, mode] { return plainLabel(text, lines, mode); };
}

Work attributedLabelWork(gfx::AttributedString text, int lines) {
    return [text = std::move(text), lines] {
        auto label = ui::Label::make();
        label->setNumberOfLines(lines);
        label->setAttributedText(text);
        const gfx::Size fitted = label->sizeThatFits({kScreenWidth, 0});
        label->setFrame({0, 0, fitted.width, fitted.height});
        gfx::Canvas canvas({kScreenWidth, kScreenHeight});
        label->drawText(canvas, {0, 0, fitted.width, fitted.height});
        return sizeText(fitted);
    };
}

// A label measured at the screen's width and drawn in a frame as large as
// the screen, shorter than the text, at the device's scale.
Work framedLabelWork(gfx::AttributedString text) {
    return [text = std::move(text)] {
        auto label = ui::Label::make();
        label->setNumberOfLines(0);
        label->setAttributedText(text);
        const gfx::Size fitted = label->sizeThatFits({kScreenWidth, 0});
        label->setFrame({0, 0, kScreenWidth, kScreenHeight});
        gfx::Canvas canvas({kScreenWidth, kScreenHeight}, 3);
        label->drawText(canvas, {0, 0, kScreenWidth, kScreenHeight});
        return sizeText(fitted);
    };
}

Work textViewWork(std::string text) {
    return [text = std::move(text)] { return showTextView(text); };
}

std::string layoutResult(const gfx::TextLayout& layout) {
    return std::to_string(layout.lineCount()) + " lines, " + sizeText(layout.boundingRect().size);
}

Work textLayoutWork(std::string text) {
    return [text = std::move(text)] {
        const gfx::TextLayout layout(text, gfx::Font::systemFont(17), {.width = kScreenWidth});
        return layoutResult(layout);
    };
}

Work attributedLayoutWork(gfx::AttributedString text) {
    return [text = std::move(text)] {
        const gfx::TextLayout layout(text, {.width = kScreenWidth});
        return layoutResult(layout);
    };
}

// A page loaded in a web view as wide as the screen, every main-queue turn
// of the load run: the page read, parsed and laid out.
Work pageWork(std::string html) {
    return [html = std::move(html)] { return loadPage(html); };
}

// ---- the families

struct Family {
    const char* name;
    const char* what;
    // The work for an input of at most this many bytes, and the input's
    // size in bytes.
    std::function<std::pair<Work, std::size_t>(std::size_t bytes)> make;
};

template <typename MakeInput, typename MakeWork>
std::function<std::pair<Work, std::size_t>(std::size_t)> from(MakeInput input, MakeWork work) {
    return [input, work](std::size_t bytes) {
        std::string text = input(bytes);
        const std::size_t size = text.size();
        return std::pair<Work, std::size_t>{work(std::move(text)), size};
    };
}

Work page(std::string html) {
    return pageWork(std::move(html));
}

std::function<Work(std::string)> label(int lines, gfx::LineBreakMode mode = gfx::LineBreakMode::byTruncatingTail) {
    return [lines, mode](std::string text) { return labelWork(std::move(text), lines, mode); };
}

const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom
const std::string alef = "\xD7\x90";
const std::string acute = "\xCC\x81";
const std::string zwj = "\xE2\x80\x8D";
const std::string paragraphSeparator = "\xE2\x80\xA9";
const std::string lineSeparator = "\xE2\x80\xA8";
const std::string rightToLeftEmbedding = "\xE2\x80\xAB";

std::vector<Family> families() {
    using gfx::LineBreakMode;
    const auto number = [](std::string_view after) {
        return [after = std::string(after)](std::size_t i) { return std::to_string(i + 1) + after; };
    };
    std::vector<Family> all = {
        // Many short lines in one text.
        {"label-lines", "label, any number of lines: 1\\n repeated",
         from([](std::size_t b) { return fill(b, "", same("1\n")); }, label(0))},
        {"textview-lines", "text view: 1\\n repeated",
         from([](std::size_t b) { return fill(b, "", same("1\n")); }, textViewWork)},
        {"page-br-lines", "page: <p> then N<br> repeated",
         from([=](std::size_t b) { return fill(b, "<p>", number("<br>")); }, page)},
        {"page-pre-lines", "page: <pre> then N\\n repeated",
         from([=](std::size_t b) { return fill(b, "<pre>", number("\n")); }, page)},
        {"page-paragraph-separators", "page: <p> then 1 U+2029 repeated",
         from([](std::size_t b) { return fill(b, "<p>", same("1" + paragraphSeparator)); }, page)},
        // Both directions on one unwrapped line.
        {"page-pre-bidi", "page: <pre> then 'a alef ' on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("a " + alef + " ")); }, page)},
        {"page-pre-hebrew-links", "page: <pre> then Latin words and Hebrew links on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("send it <a href=x>" + hebrew + "</a> ")); }, page)},
        {"label-clip-bidi", "clipping one-line label: 'a alef ' repeated",
         from([](std::size_t b) { return fill(b, "", same("a " + alef + " ")); }, label(1, LineBreakMode::byClipping))},
        {"label-middle-bidi", "label of 2 lines truncated in the middle: 'a alef ' repeated",
         from([](std::size_t b) { return fill(b, "", same("a " + alef + " ")); },
              label(2, LineBreakMode::byTruncatingMiddle))},
        // Colour and underline runs in one paragraph.
        {"page-underline-runs", "page: <p> then <u>a</u>a repeated",
         from([](std::size_t b) { return fill(b, "<p>", same("<u>a</u>a")); }, page)},
        {"page-links-paragraph", "page: <p> then <a href=x>a</a> repeated",
         from([](std::size_t b) { return fill(b, "<p>", same("<a href=x>a</a> ")); }, page)},
        {"page-hebrew-links-paragraph", "page: <p> then Latin words and Hebrew links",
         from([](std::size_t b) { return fill(b, "<p>", same("send it <a href=x>" + hebrew + "</a> ")); }, page)},
        {"layout-colour-runs", "text layout: a colour of its own on every other letter",
         [](std::size_t b) {
             const gfx::Font font = gfx::Font::systemFont(17);
             const gfx::TextAttributes plain{.font = font};
             gfx::TextAttributes red = plain;
             red.foregroundColor = gfx::Color(1, 0, 0);
             gfx::AttributedString text;
             for (std::size_t i = 0; text.string().size() + 2 <= b; ++i) {
                 text.append("a", i % 2 ? plain : red);
                 text.append(i % 8 == 7 ? " " : "a", plain);
             }
             const std::size_t size = text.string().size();
             return std::pair<Work, std::size_t>{attributedLayoutWork(std::move(text)), size};
         }},
        // Links on a long line.
        {"page-pre-links-line", "page: <pre> then <a href=x>a</a> on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("<a href=x>a</a> ")); }, page)},
        {"page-pre-words-then-links", "page: <pre> then words, then one link per 64 bytes, on one line",
         from(
             [](std::size_t b) {
                 std::string html = fill(b - b / 4, "<pre>", word);
                 return fill(b, html, same("<a href=x>a</a> "));
             },
             page)},
        // Tabs on an unwrapped line.
        {"page-pre-tabs", "page: <pre> then a\\t on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("a\t")); }, page)},
        {"label-clip-tabs", "clipping one-line label: a\\t repeated",
         from([](std::size_t b) { return fill(b, "", same("a\t")); }, label(1, LineBreakMode::byClipping))},
        // One <pre> line with no space before a letter of its own direction.
        {"page-pre-digit-tabs", "page: <pre> then 1\\t on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("1\t")); }, page)},
        {"page-pre-figure-row", "page: <pre> then 1000\\t1001\\t... on one line",
         from([](std::size_t b) { return fill(b, "<pre>", [](std::size_t i) { return std::to_string(1000 + i) + "\t"; }); },
              page)},
        {"page-pre-alef-tabs", "page: <pre> then alef \\t on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same(alef + "\t")); }, page)},
        {"page-pre-latin-alef-tabs", "page: <pre>a then \\t alef on one line",
         from([](std::size_t b) { return fill(b, "<pre>a", same("\t" + alef)); }, page)},
        {"page-pre-alternating", "page: <pre> then 'a alef' with no space, on one line",
         from([](std::size_t b) { return fill(b, "<pre>", same("a" + alef)); }, page)},
        {"page-pre-embedding-links", "page: <pre> then U+202B never closed, then links, on one line",
         from([](std::size_t b) { return fill(b, "<pre>" + rightToLeftEmbedding, same("<a href=x>a</a> ")); }, page)},
        {"page-pre-line-separators", "page: <pre> then N U+2028 repeated",
         from([=](std::size_t b) { return fill(b, "<pre>", number(lineSeparator)); }, page)},
        // Letter spacing over Korean words.
        {"label-korean-kern", "label, any number of lines: Korean words with kern -0.5",
         [](std::size_t b) {
             gfx::AttributedString text(fill(b, "", koreanWord));
             text.addAttribute(gfx::AttributeKey::kern, -0.5, {0, text.length()});
             const std::size_t size = text.string().size();
             return std::pair<Work, std::size_t>{attributedLabelWork(std::move(text), 0), size};
         }},
        {"label-korean-kern-framed", "the same measured at the screen's width, framed as tall as the screen, scale 3",
         [](std::size_t b) {
             gfx::AttributedString text(fill(b, "", koreanWord));
             text.addAttribute(gfx::AttributeKey::kern, -0.5, {0, text.length()});
             const std::size_t size = text.string().size();
             return std::pair<Work, std::size_t>{framedLabelWork(std::move(text)), size};
         }},
        // Head and middle truncation of a long label.
        {"label-head-truncation", "label of 2 lines truncated at its head: words",
         from([](std::size_t b) { return fill(b, "", word); }, label(2, LineBreakMode::byTruncatingHead))},
        {"label-middle-truncation", "label of 2 lines truncated in the middle: words",
         from([](std::size_t b) { return fill(b, "", word); }, label(2, LineBreakMode::byTruncatingMiddle))},
        // Style runs and links, as pages have them.
        {"page-bold-runs", "page: <p> then <b>a</b>a repeated",
         from([](std::size_t b) { return fill(b, "<p>", same("<b>a</b>a")); }, page)},
        {"page-links-br", "page: <p> then one link per <br> line",
         from([](std::size_t b) { return fill(b, "<p>", same("<a href=x>a</a><br>")); }, page)},
        // Text squeezed to a narrow width, long clusters and many cells.
        {"page-squeezed", "page: ten nested <ul> then words",
         from([](std::size_t b) { return fill(b, "<ul><ul><ul><ul><ul><ul><ul><ul><ul><ul>", word); }, page)},
        {"page-long-cluster", "page: <p>a then U+0301 repeated",
         from([](std::size_t b) { return fill(b, "<p>a", same(acute)); }, page)},
        {"page-cells", "page: <table><tr> then <td>a repeated",
         from([](std::size_t b) { return fill(b, "<table><tr>", same("<td>a")); }, page)},
        // Long words, clusters and texts in labels, text views and layouts.
        {"label-long-word", "label, any number of lines: one word",
         from([](std::size_t b) { return std::string(b, 'a'); }, label(0))},
        {"label-long-word-2-lines", "label of 2 lines: one word",
         from([](std::size_t b) { return std::string(b, 'a'); }, label(2))},
        {"label-combining-marks", "one-line label: a then U+0301 repeated",
         from([](std::size_t b) { return fill(b, "a", same(acute)); }, label(1))},
        {"label-joiners", "one-line label: a then U+200D repeated",
         from([](std::size_t b) { return fill(b, "a", same(zwj)); }, label(1))},
        {"textview-long-word", "text view: one word",
         from([](std::size_t b) { return std::string(b, 'a'); }, textViewWork)},
        {"layout-words", "text layout at the screen's width: words",
         from([](std::size_t b) { return fill(b, "", word); }, textLayoutWork)},
    };
    return all;
}

// ---- the run

struct Options {
    std::size_t top = 256 << 10;
    double cap = 2.0;
    std::vector<std::string> only;
    bool list = false;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--top" && hasValue) {
            const long kb = std::strtol(argv[++i], nullptr, 10);
            if (kb < 4 || kb > 4096) return std::nullopt;
            options.top = std::size_t(kb) << 10;
        } else if (arg == "--cap" && hasValue) {
            options.cap = std::strtod(argv[++i], nullptr);
            if (!(options.cap > 0)) return std::nullopt;
        } else if (arg == "--only" && hasValue) {
            options.only.emplace_back(argv[++i]);
        } else if (arg == "--list") {
            options.list = true;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::string kilobytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024);
    return text;
}

std::string seconds(const Times& t) {
    char text[64];
    const auto one = [](double s, char* out, std::size_t n) {
        if (s < 1) std::snprintf(out, n, "%.1f ms", s * 1000);
        else std::snprintf(out, n, "%.2f s", s);
    };
    char cpu[24];
    char wall[24];
    one(t.cpu, cpu, sizeof cpu);
    one(t.wall, wall, sizeof wall);
    std::snprintf(text, sizeof text, "%s (%s)", cpu, wall);
    return text;
}

// The exponent k in t ~ size^k between two runs.
std::optional<double> exponent(std::size_t size0, double t0, std::size_t size1, double t1) {
    if (t0 <= 0 || t1 <= 0 || size1 <= size0) return std::nullopt;
    return std::log(t1 / t0) / std::log(double(size1) / double(size0));
}

std::string exponentText(const std::optional<double>& k) {
    if (!k) return "–";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", *k);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--top KB] [--cap SECONDS] [--only TEXT]... [--list]\n", argv[0]);
        return 2;
    }
    std::vector<Family> chosen;
    for (auto& family : families()) {
        const bool wanted =
            options->only.empty() || std::any_of(options->only.begin(), options->only.end(), [&](const auto& text) {
                return std::string_view(family.name).find(text) != std::string_view::npos;
            });
        if (wanted) chosen.push_back(std::move(family));
    }
    if (options->list) {
        for (const auto& family : chosen) std::printf("%-28s %s\n", family.name, family.what);
        return 0;
    }

    text_on_screen::startShowing();

    const std::size_t sizes[3] = {options->top / 4, options->top / 2, options->top};
    std::printf("Processor time (wall) of each run, the fastest of a few; N = %s, cap %.1f s of wall a run.\n\n",
                kilobytes(sizes[0]).c_str(), options->cap);
    std::printf("| family | N | 2N | 4N | N→2N | 2N→4N | result at the largest size run |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);

    std::vector<std::string> faster;
    std::vector<std::string> capped;
    for (const auto& family : chosen) {
        struct Point {
            std::size_t size;
            Work work;
            Measured measured;
        };
        std::vector<Point> points;
        bool over = false;
        for (const std::size_t bytes : sizes) {
            auto [work, size] = family.make(bytes);
            const Measured m = measure(work);
            points.push_back({size, std::move(work), m});
            over = m.best.wall > options->cap;
            if (over) break;
        }
        const auto exponentAt = [&](std::size_t i) {
            return exponent(points[i - 1].size, points[i - 1].measured.best.cpu, points[i].size,
                            points[i].measured.best.cpu);
        };
        // A steep pair within the cap is run again (see the top).
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto k = exponentAt(i);
            if (!k || *k <= kNLogNExponent || points[i].measured.best.wall > options->cap) continue;
            for (std::size_t j : {i - 1, i}) {
                const Measured again = measure(points[j].work);
                if (again.best.cpu < points[j].measured.best.cpu) points[j].measured.best = again.best;
            }
        }

        std::string cells[3];
        std::optional<double> exponents[2];
        for (std::size_t i = 0; i < 3; ++i) {
            if (i >= points.size()) {
                cells[i] = "over cap";
                continue;
            }
            cells[i] = kilobytes(points[i].size) + ": " + seconds(points[i].measured.best);
            if (i > 0) exponents[i - 1] = exponentAt(i);
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", family.name, cells[0].c_str(), cells[1].c_str(),
                    cells[2].c_str(), exponentText(exponents[0]).c_str(), exponentText(exponents[1]).c_str(),
                    points.back().measured.result.c_str());
        std::fflush(stdout);
        if (std::any_of(std::begin(exponents), std::end(exponents),
                        [](const auto& k) { return k && *k > kNLogNExponent; })) {
            faster.emplace_back(family.name);
        }
        if (points.size() < 3) capped.emplace_back(family.name);
    }

    const auto names = [](const std::vector<std::string>& list) {
        std::string text;
        for (const auto& name : list) text += (text.empty() ? "" : ", ") + name;
        return list.empty() ? std::string("none") : text;
    };
    std::printf("\nFaster than N log N (an exponent over %.1f): %s\n", kNLogNExponent, names(faster).c_str());
    std::printf("Over the cap before 4N: %s\n", names(capped).c_str());
    return 0;
}
