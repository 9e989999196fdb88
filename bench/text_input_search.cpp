// A search for text that lays out slowly: every short unit of symbols drawn
// from a palette of what text holds (letters of several scripts, digits,
// spaces, tabs, joiners, directional controls, combining marks, line and
// paragraph separators, emoji), repeated to a few sizes and laid out through
// each path a person's text takes (a page's <pre> and <p>, with the unit
// also inside a link, bold or underline; one-line labels clipping and
// truncating; a label of all lines; a text view; an attributed label with a
// look that changes at every unit).
//
//     text_input_search [--path TEXT]... [--length N] [--full-up-to N]
//                       [--sample N] [--seed N] [--unit NAME,NAME...]...
//                       [--sizes KB,KB,KB] [--cap SECONDS] [--jobs N]
//                       [--screen SECONDS] [--limit SECONDS]
//                       [--exponent K] [--floor SECONDS] [--findings FILE]
//                       [--quick] [--verbose] [--list]
//
// A unit is a word of up to --length symbols (4 by default); of the units
// that repeat to the same text but for where it starts (`ab` and `ba`) only
// one is tried, and none that is a shorter unit repeated (`aa`). Every unit
// of up to --full-up-to symbols (3) is tried; of the longer ones, --sample
// (2,000) drawn with a seed the run prints (--seed gives it again). --unit
// tries only the units named (symbols by the names --list prints).
//
// Each input (a unit, a path, a size) runs in one of --jobs worker
// processes (4 by default), one input at a time, and is measured once: the worker's processor
// time and the wall time. A run over --cap seconds of wall (10) is stopped and
// its worker replaced, so one slow input does not stall the search; a worker
// that dies reports the signal. A unit's sizes run in order, and stop once a
// run takes over --limit (1 s): a larger size would only take longer. With
// --screen, the largest size runs only where the second took at least that
// long or grew faster than N log N from the first.
//
// An input is named when its largest size takes over --limit, when a run was
// stopped at the cap or died, or when its time grows faster than N log N
// between two sizes (an exponent over --exponent, 1.3, where the larger run
// took at least --floor seconds, 0.05: shorter runs are too noisy to tell).
// A growth found is measured again and keeps the faster figures. Each one is
// printed as it is found (and appended to --findings), and a summary closes
// the run. --quick tries the units of one symbol only. SIGINT or SIGTERM
// stops the run once the inputs running are done, with the summary of what
// ran. The workers' own
// messages (Pango's warnings) are dropped unless --verbose.
// Not a test: nothing here passes or fails.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Label.h"

#include "text_on_screen.h"

namespace {

using text_on_screen::loadPage;
using text_on_screen::plainLabel;
using text_on_screen::processSeconds;
using text_on_screen::showLabel;
using text_on_screen::showTextView;

constexpr std::size_t kMaxUnit = 4;

// ---- the palette

struct Symbol {
    const char* name;
    const char* utf8;
};

const Symbol kPalette[] = {
    {"a", "a"},
    {"1", "1"},
    {"alef", "\u05D0"},
    {"beh", "\u0628"},
    {"arabic-1", "\u0661"},
    {"han", "\u4E2D"},
    {"hangul", "\uD55C"},
    {"space", " "},
    {"nbsp", "\u00A0"},
    {"tab", "\t"},
    {"zwsp", "\u200B"},
    {"zwnj", "\u200C"},
    {"zwj", "\u200D"},
    {"lre", "\u202A"},
    {"rle", "\u202B"},
    {"pdf", "\u202C"},
    {"lro", "\u202D"},
    {"rlo", "\u202E"},
    {"lri", "\u2066"},
    {"rli", "\u2067"},
    {"fsi", "\u2068"},
    {"pdi", "\u2069"},
    {"lrm", "\u200E"},
    {"rlm", "\u200F"},
    {"alm", "\u061C"},
    {"acute", "\u0301"},
    {"ls", "\u2028"},
    {"ps", "\u2029"},
    {"nel", "\u0085"},
    {"thumbs-up", "\U0001F44D\U0001F3FD"},
};
constexpr std::size_t kPaletteSize = sizeof kPalette / sizeof *kPalette;

struct Unit {
    std::uint8_t length = 0;
    std::uint8_t symbols[kMaxUnit] = {};

    std::string text() const {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) out += kPalette[symbols[i]].utf8;
        return out;
    }
    std::string name() const {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) out += (i ? " " : "") + std::string(kPalette[symbols[i]].name);
        return out;
    }
};

// Every word of up to `longest` symbols that is the least of its rotations
// and no shorter word repeated (Duval's order of Lyndon words): each repeated
// text is tried once whatever symbol it starts with.
std::vector<Unit> lyndonUnits(std::size_t longest) {
    std::vector<Unit> units;
    std::vector<int> w{-1};
    while (!w.empty()) {
        ++w.back();
        Unit unit;
        unit.length = static_cast<std::uint8_t>(w.size());
        for (std::size_t i = 0; i < w.size(); ++i) unit.symbols[i] = static_cast<std::uint8_t>(w[i]);
        units.push_back(unit);
        const std::size_t period = w.size();
        while (w.size() < longest) w.push_back(w[w.size() - period]);
        while (!w.empty() && w.back() == int(kPaletteSize) - 1) w.pop_back();
    }
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.length < b.length; });
    return units;
}

std::optional<Unit> parseUnit(std::string_view names) {
    Unit unit;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        const auto found = std::find_if(std::begin(kPalette), std::end(kPalette),
                                        [&](const Symbol& s) { return name == s.name; });
        if (found == std::end(kPalette) || unit.length == kMaxUnit) return std::nullopt;
        unit.symbols[unit.length++] = static_cast<std::uint8_t>(found - std::begin(kPalette));
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    if (unit.length == 0) return std::nullopt;
    return unit;
}

// ---- the paths

std::string repeatedTo(std::size_t bytes, std::string_view prefix, std::string_view piece) {
    std::string text(prefix);
    text.reserve(bytes);
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

// What is timed: the input laid out as the path shows it; it returns what
// it laid out (a size, or why a page was refused).
using Work = std::function<std::string()>;

struct Path {
    const char* name;
    const char* what;
    // The input made (not timed) and the work that shows it.
    std::function<Work(std::size_t bytes, const std::string& unit)> prepare;
};

std::function<Work(std::size_t, const std::string&)> page(std::string open, std::string before, std::string after) {
    return [=](std::size_t bytes, const std::string& unit) -> Work {
        return [html = repeatedTo(bytes, open, before + unit + after)] { return loadPage(html); };
    };
}

std::function<Work(std::size_t, const std::string&)> label(int lines, gfx::LineBreakMode mode) {
    return [=](std::size_t bytes, const std::string& unit) -> Work {
        return [=, text = repeatedTo(bytes, "", unit)] { return plainLabel(text, lines, mode); };
    };
}

// Every other unit carries the look: the runs change at every unit.
std::function<Work(std::size_t, const std::string&)> attributed(gfx::TextAttributes look) {
    return [=](std::size_t bytes, const std::string& unit) -> Work {
        gfx::AttributedString text;
        const gfx::TextAttributes plain;
        for (std::size_t i = 0; text.string().size() + unit.size() <= bytes; ++i) {
            text.append(unit, i % 2 ? plain : look);
        }
        return [text = std::move(text)] {
            auto label = ui::Label::make();
            label->setNumberOfLines(0);
            label->setAttributedText(text);
            return showLabel(label);
        };
    };
}

const std::vector<Path>& paths() {
    using gfx::LineBreakMode;
    static const std::vector<Path> all = {
        {"page-pre", "<pre> then the unit repeated", page("<pre>", "", "")},
        {"page-p", "<p> then the unit repeated", page("<p>", "", "")},
        {"page-pre-a", "<pre> then <a href=x>unit</a> repeated", page("<pre>", "<a href=x>", "</a>")},
        {"page-p-a", "<p> then <a href=x>unit</a> repeated", page("<p>", "<a href=x>", "</a>")},
        {"page-pre-b", "<pre> then <b>unit</b> repeated", page("<pre>", "<b>", "</b>")},
        {"page-p-b", "<p> then <b>unit</b> repeated", page("<p>", "<b>", "</b>")},
        {"page-pre-u", "<pre> then <u>unit</u> repeated", page("<pre>", "<u>", "</u>")},
        {"page-p-u", "<p> then <u>unit</u> repeated", page("<p>", "<u>", "</u>")},
        {"label-clip", "one-line label, clipping", label(1, LineBreakMode::byClipping)},
        {"label-head", "one-line label, truncating its head", label(1, LineBreakMode::byTruncatingHead)},
        {"label-tail", "one-line label, truncating its tail", label(1, LineBreakMode::byTruncatingTail)},
        {"label-middle", "one-line label, truncating its middle", label(1, LineBreakMode::byTruncatingMiddle)},
        {"label-lines", "label of all lines", label(0, LineBreakMode::byWordWrapping)},
        {"textview", "text view, not editable",
         [](std::size_t bytes, const std::string& unit) -> Work {
             return [text = repeatedTo(bytes, "", unit)] { return showTextView(text); };
         }},
        {"alabel-face", "attributed label of all lines, bold on every other unit",
         attributed({.font = gfx::Font::boldSystemFont(17)})},
        {"alabel-colour", "attributed label of all lines, red on every other unit",
         attributed({.foregroundColor = gfx::Color(1, 0, 0)})},
        {"alabel-underline", "attributed label of all lines, underlined every other unit",
         attributed({.underlineStyle = gfx::UnderlineStyle::single})},
        {"alabel-kern", "attributed label of all lines, letter spacing 1.5 on every other unit",
         attributed({.kern = 1.5})},
    };
    return all;
}

// ---- one input in a worker

struct Task {
    Unit unit;
    std::uint32_t path = 0;
    std::uint32_t bytes = 0;
};

struct Outcome {
    double cpu = 0;
    double wall = 0;
    char result[120] = {};
};

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

[[noreturn]] void workerMain(int tasks, int outcomes) {
    text_on_screen::startShowing();
    Task task;
    while (readAll(tasks, &task, sizeof task)) {
        Outcome outcome;
        std::string result;
        const Work work = paths()[task.path].prepare(task.bytes, task.unit.text());
        const double cpu0 = processSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        try {
            result = work();
        } catch (const std::exception& e) {
            result = std::string("threw: ") + e.what();
        }
        outcome.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        outcome.cpu = processSeconds() - cpu0;
        std::snprintf(outcome.result, sizeof outcome.result, "%s", result.c_str());
        if (!writeAll(outcomes, &outcome, sizeof outcome)) break;
    }
    _exit(0);
}

struct Worker {
    pid_t pid = -1;
    int tasks = -1;     // the parent writes
    int outcomes = -1;  // the parent reads
    std::optional<std::size_t> series;  // what it is running
    std::size_t sizeIndex = 0;
    std::chrono::steady_clock::time_point started;
};

// Forks a worker. The parent never lays anything out itself, so each
// worker starts from a process with no fonts, queues or threads yet.
Worker spawn(const std::vector<Worker>& others, bool quiet) {
    int down[2];
    int up[2];
    if (pipe(down) != 0 || pipe(up) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        for (const Worker& w : others) {
            if (w.tasks >= 0) close(w.tasks);
            if (w.outcomes >= 0) close(w.outcomes);
        }
        close(down[1]);
        close(up[0]);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
        }
        workerMain(down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    fcntl(down[1], F_SETFD, FD_CLOEXEC);
    fcntl(up[0], F_SETFD, FD_CLOEXEC);
    Worker w;
    w.pid = pid;
    w.tasks = down[1];
    w.outcomes = up[0];
    return w;
}

void retire(Worker& w, bool kill) {
    if (kill) ::kill(w.pid, SIGKILL);
    close(w.tasks);
    close(w.outcomes);
    int status = 0;
    waitpid(w.pid, &status, 0);
    w = Worker{};
}

// ---- the search

struct Options {
    std::vector<std::string> paths;
    std::size_t length = 4;
    std::size_t fullUpTo = 3;
    std::size_t sample = 2000;
    std::optional<std::uint64_t> seed;
    std::vector<Unit> units;
    std::vector<std::size_t> sizes{32 << 10, 64 << 10, 128 << 10};
    double cap = 10;
    int jobs = 4;
    double screen = 0;
    double limit = 1.0;
    double exponent = 1.3;
    double floor = 0.05;
    std::string findings;
    bool list = false;
    bool quiet = true;
};

std::optional<std::vector<std::size_t>> parseSizes(std::string_view text) {
    std::vector<std::size_t> sizes;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const long kb = std::strtol(std::string(text.substr(0, comma)).c_str(), nullptr, 10);
        if (kb < 1 || kb > 4096 || (!sizes.empty() && std::size_t(kb) << 10 <= sizes.back())) return std::nullopt;
        sizes.push_back(std::size_t(kb) << 10);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    if (sizes.size() < 2) return std::nullopt;
    return sizes;
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const auto number = [&](double low, double high) -> std::optional<double> {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end || !(v >= low && v <= high)) return std::nullopt;
            return v;
        };
        std::optional<double> v;
        if (arg == "--path" && hasValue) {
            o.paths.emplace_back(argv[++i]);
        } else if (arg == "--length" && hasValue) {
            if (!(v = number(1, kMaxUnit))) return std::nullopt;
            o.length = std::size_t(*v);
        } else if (arg == "--full-up-to" && hasValue) {
            if (!(v = number(0, kMaxUnit))) return std::nullopt;
            o.fullUpTo = std::size_t(*v);
        } else if (arg == "--sample" && hasValue) {
            if (!(v = number(0, 1e7))) return std::nullopt;
            o.sample = std::size_t(*v);
        } else if (arg == "--seed" && hasValue) {
            if (!(v = number(0, 1e15))) return std::nullopt;
            o.seed = std::uint64_t(*v);
        } else if (arg == "--unit" && hasValue) {
            const auto unit = parseUnit(argv[++i]);
            if (!unit) return std::nullopt;
            o.units.push_back(*unit);
        } else if (arg == "--sizes" && hasValue) {
            const auto sizes = parseSizes(argv[++i]);
            if (!sizes) return std::nullopt;
            o.sizes = *sizes;
        } else if (arg == "--cap" && hasValue) {
            if (!(v = number(0.01, 3600))) return std::nullopt;
            o.cap = *v;
        } else if (arg == "--jobs" && hasValue) {
            if (!(v = number(1, 64))) return std::nullopt;
            o.jobs = int(*v);
        } else if (arg == "--screen" && hasValue) {
            if (!(v = number(0, 3600))) return std::nullopt;
            o.screen = *v;
        } else if (arg == "--limit" && hasValue) {
            if (!(v = number(0.001, 3600))) return std::nullopt;
            o.limit = *v;
        } else if (arg == "--exponent" && hasValue) {
            if (!(v = number(0, 10))) return std::nullopt;
            o.exponent = *v;
        } else if (arg == "--floor" && hasValue) {
            if (!(v = number(0, 3600))) return std::nullopt;
            o.floor = *v;
        } else if (arg == "--findings" && hasValue) {
            o.findings = argv[++i];
        } else if (arg == "--quick") {
            o.length = 1;
            o.fullUpTo = 1;
        } else if (arg == "--verbose") {
            o.quiet = false;
        } else if (arg == "--list") {
            o.list = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// A unit through a path, its sizes run in order.
struct Series {
    Unit unit;
    std::size_t path = 0;
    std::vector<std::optional<Outcome>> runs;  // by size; the fastest kept
    std::vector<bool> stopped;                 // by size: over the cap or died
    std::vector<std::string> died;             // by size: why, when it did
    std::size_t next = 0;                      // the size to run next
    bool measuredAgain = false;
    std::size_t runsAgain = 0;  // second measurements not back yet
    bool done = false;
};

double exponentBetween(std::size_t size0, double t0, std::size_t size1, double t1) {
    return std::log(t1 / t0) / std::log(double(size1) / double(size0));
}

std::string secondsText(double s) {
    char text[32];
    if (s < 1) std::snprintf(text, sizeof text, "%.0f ms", s * 1000);
    else std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

std::string kilobytes(std::size_t bytes) {
    return std::to_string(bytes >> 10) + " KB";
}

class Search {
public:
    explicit Search(Options options, std::vector<Unit> units, std::vector<std::size_t> pathIndices)
        : o_(std::move(options)) {
        for (const Unit& unit : units) {
            for (std::size_t path : pathIndices) {
                Series s;
                s.unit = unit;
                s.path = path;
                s.runs.resize(o_.sizes.size());
                s.stopped.resize(o_.sizes.size());
                s.died.resize(o_.sizes.size());
                series_.push_back(std::move(s));
                ready_.push_back(series_.size() - 1);
            }
        }
        if (!o_.findings.empty()) findings_ = std::fopen(o_.findings.c_str(), "a");
    }
    ~Search() {
        if (findings_) std::fclose(findings_);
    }

    void run();
    void summary(double wall) const;

private:
    struct Queued {
        std::size_t series;
        std::size_t size;
    };
    std::optional<Queued> nextTask();
    void finished(std::size_t index, std::size_t size, const std::optional<Outcome>& outcome, const char* died);
    void advance(std::size_t index);
    void close(std::size_t index);
    // Why the series is named, or nothing.
    std::optional<std::string> verdict(const Series& s, std::optional<double>* steepest) const;
    void report(const Series& s, const std::string& why);
    std::string figures(const Series& s) const;

    Options o_;
    std::vector<Series> series_;
    std::deque<std::size_t> ready_;     // series whose next size may run
    std::deque<Queued> measureAgain_;   // sizes of a steep series to run again
    std::size_t inputs_ = 0;
    double processor_ = 0;
    std::vector<std::size_t> named_;
    FILE* findings_ = nullptr;
};

std::optional<Search::Queued> Search::nextTask() {
    if (!measureAgain_.empty()) {
        const Queued q = measureAgain_.front();
        measureAgain_.pop_front();
        return q;
    }
    if (ready_.empty()) return std::nullopt;
    const std::size_t index = ready_.front();
    ready_.pop_front();
    return Queued{index, series_[index].next};
}

std::optional<std::string> Search::verdict(const Series& s, std::optional<double>* steepest) const {
    for (std::size_t i = 0; i < s.runs.size(); ++i) {
        if (!s.died[i].empty()) return "died at " + kilobytes(o_.sizes[i]) + ": " + s.died[i];
        if (s.stopped[i]) return "over the cap of " + secondsText(o_.cap) + " at " + kilobytes(o_.sizes[i]);
        if (s.runs[i] && std::string_view(s.runs[i]->result).starts_with("threw"))
            return std::string(s.runs[i]->result) + " at " + kilobytes(o_.sizes[i]);
    }
    std::optional<std::string> why;
    for (std::size_t i = 0; i < s.runs.size(); ++i) {
        if (s.runs[i] && s.runs[i]->cpu > o_.limit) {
            why = "over " + secondsText(o_.limit) + " at " + kilobytes(o_.sizes[i]);
            break;
        }
    }
    for (std::size_t i = 1; i < s.runs.size(); ++i) {
        if (!s.runs[i - 1] || !s.runs[i] || s.runs[i]->cpu < o_.floor || s.runs[i - 1]->cpu <= 0) continue;
        const double k = exponentBetween(o_.sizes[i - 1], s.runs[i - 1]->cpu, o_.sizes[i], s.runs[i]->cpu);
        if (!*steepest || k > **steepest) *steepest = k;
    }
    if (*steepest && **steepest > o_.exponent) {
        char text[96];
        std::snprintf(text, sizeof text, "grows faster than N log N (exponent %.2f)", **steepest);
        why = why ? *why + "; " + text : std::string(text);
    }
    return why;
}

std::string Search::figures(const Series& s) const {
    std::string text;
    for (std::size_t i = 0; i < s.runs.size(); ++i) {
        text += (i ? ", " : "") + kilobytes(o_.sizes[i]) + " ";
        if (!s.died[i].empty()) text += "died";
        else if (s.stopped[i]) text += "over cap";
        else if (s.runs[i]) text += secondsText(s.runs[i]->cpu);
        else text += "not run";
    }
    for (std::size_t i = s.runs.size(); i-- > 0;) {
        if (s.runs[i]) return text + " (" + s.runs[i]->result + ")";
    }
    return text;
}

void Search::report(const Series& s, const std::string& why) {
    char line[1024];
    std::snprintf(line, sizeof line, "FOUND %-16s [%s]: %s; %s\n", paths()[s.path].name, s.unit.name().c_str(),
                  figures(s).c_str(), why.c_str());
    std::fputs(line, stdout);
    std::fflush(stdout);
    if (findings_) {
        std::fputs(line, findings_);
        std::fflush(findings_);
    }
}

void Search::advance(std::size_t index) {
    Series& s = series_[index];
    const std::size_t last = s.next - 1;
    bool more = s.next < o_.sizes.size() && s.died[last].empty() && !s.stopped[last] && s.runs[last] &&
                s.runs[last]->cpu <= o_.limit;
    // With a screen, the largest size runs only where the one before points
    // to it.
    if (more && o_.screen > 0 && s.next == o_.sizes.size() - 1) {
        const Outcome& a = *s.runs[s.next - 2];
        const Outcome& b = *s.runs[s.next - 1];
        const bool steep = b.cpu >= o_.floor && a.cpu > 0 &&
                           exponentBetween(o_.sizes[s.next - 2], a.cpu, o_.sizes[s.next - 1], b.cpu) > o_.exponent;
        more = b.cpu >= o_.screen || steep;
    }
    if (more) {
        ready_.push_front(index);  // one series finished before many are started
        return;
    }
    std::optional<double> steepest;
    const auto why = verdict(s, &steepest);
    if (why && why->starts_with("grows") && !s.measuredAgain) {
        // A busy moment of the machine can look like growth: the sizes run
        // again and keep their faster figures before the series is named.
        s.measuredAgain = true;
        for (std::size_t i = 0; i < s.runs.size(); ++i) {
            if (!s.runs[i]) continue;
            measureAgain_.push_back({index, i});
            ++s.runsAgain;
        }
        return;
    }
    close(index);
}

void Search::close(std::size_t index) {
    Series& s = series_[index];
    s.done = true;
    std::optional<double> steepest;
    if (const auto why = verdict(s, &steepest)) {
        named_.push_back(index);
        report(s, *why);
    }
}

void Search::finished(std::size_t index, std::size_t size, const std::optional<Outcome>& outcome, const char* died) {
    Series& s = series_[index];
    ++inputs_;
    if (outcome) processor_ += outcome->cpu;
    if (died) {
        s.died[size] = died;
    } else if (!outcome) {
        s.stopped[size] = true;
    } else if (!s.runs[size] || outcome->cpu < s.runs[size]->cpu) {
        s.runs[size] = outcome;
    }
    if (!s.measuredAgain) {
        s.next = size + 1;
        advance(index);
    } else if (--s.runsAgain == 0) {
        close(index);
    }
}

// Set by SIGINT or SIGTERM: no input is started after it, the ones running
// finish, and the summary covers what ran.
volatile sig_atomic_t stopAsked = 0;

void askToStop(int) {
    stopAsked = 1;
}

void Search::run() {
    const std::size_t jobs = std::size_t(o_.jobs);
    std::vector<Worker> workers(jobs);
    const auto idle = [&] {
        return std::find_if(workers.begin(), workers.end(), [](const Worker& w) { return !w.series; });
    };
    std::size_t busy = 0;
    for (;;) {
        // Hand out work.
        for (auto w = idle(); w != workers.end(); w = idle()) {
            if (stopAsked) break;
            const auto task = nextTask();
            if (!task) break;
            if (w->pid < 0) *w = spawn(workers, o_.quiet);
            Task t;
            t.unit = series_[task->series].unit;
            t.path = std::uint32_t(series_[task->series].path);
            t.bytes = std::uint32_t(o_.sizes[task->size]);
            w->series = task->series;
            w->sizeIndex = task->size;
            w->started = std::chrono::steady_clock::now();
            ++busy;
            if (!writeAll(w->tasks, &t, sizeof t)) {
                // It died between tasks: the input is given to a new one.
                retire(*w, true);
                *w = spawn(workers, o_.quiet);
                w->series = task->series;
                w->sizeIndex = task->size;
                w->started = std::chrono::steady_clock::now();
                if (!writeAll(w->tasks, &t, sizeof t)) {
                    std::fprintf(stderr, "a new worker refused its first input\n");
                    std::exit(1);
                }
            }
        }
        if (busy == 0) break;

        std::vector<pollfd> fds;
        std::vector<std::size_t> owners;
        for (std::size_t i = 0; i < jobs; ++i) {
            if (!workers[i].series) continue;
            fds.push_back({workers[i].outcomes, POLLIN, 0});
            owners.push_back(i);
        }
        poll(fds.data(), fds.size(), 100);
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < fds.size(); ++k) {
            Worker& w = workers[owners[k]];
            const std::size_t index = *w.series;
            const std::size_t size = w.sizeIndex;
            if (fds[k].revents & POLLIN) {
                Outcome outcome;
                if (readAll(w.outcomes, &outcome, sizeof outcome)) {
                    w.series.reset();
                    --busy;
                    finished(index, size, outcome, nullptr);
                    continue;
                }
            }
            int status = 0;
            bool gone = waitpid(w.pid, &status, WNOHANG) == w.pid;
            if (!gone && (fds[k].revents & (POLLHUP | POLLERR | POLLIN)) != 0) {
                gone = waitpid(w.pid, &status, 0) == w.pid;
            }
            if (gone) {
                const std::string why = WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                                      : "exit " + std::to_string(WEXITSTATUS(status));
                ::close(w.tasks);
                ::close(w.outcomes);
                w = Worker{};
                --busy;
                finished(index, size, std::nullopt, why.c_str());
                continue;
            }
            if (std::chrono::duration<double>(now - w.started).count() > o_.cap) {
                retire(w, true);
                --busy;
                finished(index, size, std::nullopt, nullptr);
            }
        }
    }
    for (Worker& w : workers) {
        if (w.pid >= 0) retire(w, false);  // its task pipe closes: it ends
    }
}

void Search::summary(double wall) const {
    if (stopAsked) {
        const auto unfinished = std::count_if(series_.begin(), series_.end(), [](const Series& s) { return !s.done; });
        std::printf("\nStopped when asked: %zu of %zu series not finished (each unit's paths run together, in the "
                    "order of the units).\n",
                    std::size_t(unfinished), series_.size());
    }
    std::printf("\nRan %zu inputs (%zu units through %zu paths at %zu sizes at most) in %s of wall, %s of "
                "processor time in the workers.\n",
                inputs_, series_.size() / std::max<std::size_t>(1, o_.paths.size()), o_.paths.size(),
                o_.sizes.size(), secondsText(wall).c_str(), secondsText(processor_).c_str());
    std::printf("Named: %zu of %zu series.\n", named_.size(), series_.size());
    // By path: why they were named, and the slowest run at the largest size.
    std::printf("\n| path | series | over %s | stopped or died | growth only | slowest at %s | its unit |\n"
                "|---|---|---|---|---|---|---|\n",
                secondsText(o_.limit).c_str(), kilobytes(o_.sizes.back()).c_str());
    for (const std::string& name : o_.paths) {
        std::size_t count = 0;
        std::size_t slow = 0;
        std::size_t stopped = 0;
        std::size_t growth = 0;
        const Series* slowest = nullptr;
        for (std::size_t i = 0; i < series_.size(); ++i) {
            const Series& s = series_[i];
            if (paths()[s.path].name != name) continue;
            ++count;
            if (s.runs.back() && (!slowest || s.runs.back()->cpu > slowest->runs.back()->cpu)) slowest = &s;
            if (std::find(named_.begin(), named_.end(), i) == named_.end()) continue;
            std::optional<double> k;
            const std::string why = verdict(s, &k).value_or("");
            if (why.starts_with("died") || why.starts_with("threw") || why.starts_with("over the cap")) ++stopped;
            else if (why.starts_with("over")) ++slow;
            else ++growth;
        }
        std::printf("| %s | %zu | %zu | %zu | %zu | %s | %s |\n", name.c_str(), count, slow, stopped, growth,
                    slowest ? secondsText(slowest->runs.back()->cpu).c_str() : "–",
                    slowest ? slowest->unit.name().c_str() : "–");
    }
    // The steepest growth among the series not named.
    std::vector<std::pair<double, std::size_t>> steep;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (std::find(named_.begin(), named_.end(), i) != named_.end()) continue;
        std::optional<double> k;
        (void)verdict(series_[i], &k);
        if (k) steep.emplace_back(*k, i);
    }
    std::sort(steep.rbegin(), steep.rend());
    if (!steep.empty()) {
        std::printf("\nSteepest of the rest (exponents from runs of at least %s):\n", secondsText(o_.floor).c_str());
        for (std::size_t j = 0; j < std::min<std::size_t>(5, steep.size()); ++j) {
            const Series& s = series_[steep[j].second];
            std::printf("  %.2f %-16s [%s]: %s\n", steep[j].first, paths()[s.path].name, s.unit.name().c_str(),
                        figures(s).c_str());
        }
    }
    if (named_.size() > 50) {
        std::printf("\nThe %zu named are the FOUND lines above.\n", named_.size());
    } else if (!named_.empty()) {
        std::printf("\nNamed:\n");
        for (std::size_t i : named_) {
            const Series& s = series_[i];
            std::optional<double> k;
            std::printf("  %-16s [%s]: %s; %s\n", paths()[s.path].name, s.unit.name().c_str(), figures(s).c_str(),
                        verdict(s, &k).value_or("").c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s [--path TEXT]... [--length N] [--full-up-to N] [--sample N] [--seed N]\n"
                     "       [--unit NAME,NAME...]... [--sizes KB,KB,KB] [--cap SECONDS] [--jobs N]\n"
                     "       [--screen SECONDS] [--limit SECONDS] [--exponent K] [--floor SECONDS]\n"
                     "       [--findings FILE] [--quick] [--verbose] [--list]\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::size_t> chosen;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < paths().size(); ++i) {
        const std::string_view name = paths()[i].name;
        const bool wanted = options->paths.empty() ||
                            std::any_of(options->paths.begin(), options->paths.end(),
                                        [&](const std::string& text) { return name.find(text) != std::string::npos; });
        if (!wanted) continue;
        chosen.push_back(i);
        names.emplace_back(name);
    }
    if (options->list) {
        for (std::size_t i : chosen) std::printf("path   %-16s %s\n", paths()[i].name, paths()[i].what);
        for (const Symbol& s : kPalette) {
            std::printf("symbol %-16s", s.name);
            for (unsigned char c : std::string_view(s.utf8)) std::printf(" %02X", c);
            std::printf("\n");
        }
        return 0;
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "no path matches\n");
        return 2;
    }
    options->paths = names;

    std::vector<Unit> units = options->units;
    std::string coverage;
    if (units.empty()) {
        const std::vector<Unit> all = lyndonUnits(options->length);
        std::vector<Unit> longer;
        for (const Unit& u : all) (u.length <= options->fullUpTo ? units : longer).push_back(u);
        coverage = "every unit of up to " + std::to_string(options->fullUpTo) + " symbols (" +
                   std::to_string(units.size()) + ")";
        if (!longer.empty() && options->sample > 0) {
            const std::uint64_t seed =
                options->seed.value_or(std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) %
                                       1000000007ULL);
            std::mt19937_64 random(seed);
            std::shuffle(longer.begin(), longer.end(), random);
            const std::size_t taken = std::min(options->sample, longer.size());
            units.insert(units.end(), longer.begin(), longer.begin() + std::ptrdiff_t(taken));
            coverage += taken == longer.size() ? ", and every longer one up to " + std::to_string(options->length) +
                                                     " (" + std::to_string(taken) + ")"
                                               : ", and " + std::to_string(taken) + " of the " +
                                                     std::to_string(longer.size()) + " of " +
                                                     std::to_string(options->fullUpTo + 1) + " to " +
                                                     std::to_string(options->length) +
                                                     " symbols sampled with seed " + std::to_string(seed) +
                                                     " (--seed " + std::to_string(seed) + " gives them again)";
        }
    } else {
        coverage = "the units named (" + std::to_string(units.size()) + ")";
    }
    std::string sizes;
    for (std::size_t size : options->sizes) sizes += (sizes.empty() ? "" : ", ") + kilobytes(size);
    std::printf("Palette of %zu symbols; units: %s, each repeated (least rotation, no shorter unit repeated).\n",
                kPaletteSize, coverage.c_str());
    std::printf("%zu paths; sizes %s; a run stopped after %s of wall; %d workers%s.\n", chosen.size(),
                sizes.c_str(), secondsText(options->cap).c_str(), options->jobs,
                options->screen > 0 ? (", the largest size screened at " + secondsText(options->screen)).c_str()
                                    : "");
    std::printf("Named: over %s at any size, stopped or died, or an exponent over %.2f between sizes (runs of at "
                "least %s).\n\n",
                secondsText(options->limit).c_str(), options->exponent, secondsText(options->floor).c_str());
    std::fflush(stdout);

    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = askToStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    const auto start = std::chrono::steady_clock::now();
    Search search(*options, units, chosen);
    search.run();
    search.summary(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
