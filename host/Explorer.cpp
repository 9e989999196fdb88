/*
 * Explores the states the host can reach, breadth first, from starts chosen on the command line.
 * parseExplorerOptions checks the arguments, and runExplorer starts one HostApplication and gives
 * it to ExplorerParent. Its run() sends a whole level of paths to ExplorerProcesses, then takes
 * the results in level order; a result with a new signature yields one longer path for each action
 * its screen offers, until a level comes out empty. seen_ keeps a state from being extended twice
 * and changes only between levels, while no path is running.
 */
#include "Explorer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "Command.h"
#include "ExplorerPath.h"
#include "ExplorerProcesses.h"
#include "ExplorerReport.h"
#include "ExplorerText.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "Util/Localize.h"
#include "foundation/Bundle.h"
#include "ui/testing/AuditAllowList.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using ExploreClock = std::chrono::steady_clock;

double exploreSeconds(ExploreClock::time_point from) {
    return std::chrono::duration<double>(ExploreClock::now() - from).count();
}

// The text of a walk for one language: {{walk}} is its folder, {{key}} the
// module's text for the key (the key itself when the language lacks it).
std::string exploreWalkText(const fs::path& walk, const std::string& language) {
    std::string text = explorerReadFile(walk);
    std::string strings;
    if (auto bundle = qev::Localize::bundle()) {
        // Without a bundle the strings stay empty, so no key is found below and each placeholder
        // becomes its bare key.
        strings = explorerReadFile(bundle->bundlePath() / (language + ".lproj") / "Localizable.strings");
    }
    const std::string folder = fs::absolute(walk).parent_path().string();
    // Must run before the key loop below, which would take "walk" for a key. The 8 is the length
    // of the placeholder.
    for (std::size_t at = text.find("{{walk}}"); at != std::string::npos; at = text.find("{{walk}}", at)) {
        text.replace(at, 8, folder);
    }
    for (std::size_t at = text.find("{{"); at != std::string::npos; at = text.find("{{", at)) {
        const auto end = text.find("}}", at);
        // An opening pair without a closing one ends the replacing and leaves the rest of the text
        // as written.
        if (end == std::string::npos) break;
        const std::string key = text.substr(at + 2, end - at - 2);
        std::string value = key;
        // The key has to start a line, and the newline put before the strings lets the first line
        // match too. That newline shifts positions by one, hence the - 1 below: for the key ok the
        // head is 9 characters, so a match at 0 puts the value at 8 in strings.
        const std::string head = "\n\"" + key + "\" = \"";
        if (auto line = ("\n" + strings).find(head); line != std::string::npos) {
            const auto from = line + head.size() - 1;
            const auto stop = strings.find('\n', from);
            std::string rest = strings.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
            // Only a line that ends in a quote and a semicolon gives a value, which is taken as it
            // stands in the file, escapes included. Otherwise the key remains.
            if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\";") == 0) value = rest.substr(0, rest.size() - 2);
        }
        text.replace(at, end + 2 - at, value);
        // Steps past the inserted value, so braces inside it are not expanded in turn.
        at += value.size();
    }
    return text;
}

// The breadth-first walk: every path of one length runs before any longer
// one, so the first path that meets a state or a finding is a shortest one.
class ExplorerParent {
public:
    ExplorerParent(const ExplorerOptions& options, HostApplication& app, ui::testing::AuditAllowList allowed)
        : options_(options),
          allowed_(std::move(allowed)),
          out_(fs::absolute(options.out)),
          report_(out_),
          processes_(options, app, allowed_, seen_, out_ / "work") {}

    int run(double startup) {
        const auto started = ExploreClock::now();
        std::vector<ExplorerPath> level = starts();
        for (int depth = 0; !level.empty(); ++depth) {
            const auto levelStart = ExploreClock::now();
            // Checked before every level because processes_.run forks at once, and a fork copies
            // only the calling thread: a lock held by another thread would stay held in the child
            // for good.
            if (!ExplorerProcesses::aloneSoon()) {
                std::cerr << "qev-host: explore: the host runs " << ExplorerProcesses::threads()
                          << " threads before forking its paths; a child would inherit a half state\n";
                return 2;
            }
            auto results = processes_.run(level);
            std::vector<ExplorerPath> next;
            std::size_t fresh = 0;
            // Going by level order, not by which process ended first, means that timing does not
            // decide which of two paths to the same state is kept and extended.
            for (std::size_t i = 0; i < level.size(); ++i) {
                fresh += take(level[i], results[i], next) ? 1 : 0;
            }
            std::cerr << "explore: depth " << depth << ": " << level.size() << " paths, " << fresh << " new states, "
                      << report_.findings() << " finding(s), " << explorerFixed(exploreSeconds(levelStart), 1) << " s\n";
            level = std::move(next);
        }
        report_.write({startup, exploreSeconds(started), processes_.replaySeconds(), processes_.jobs(), processes_.solos()});
        // The error code keeps a failed removal from throwing, so the exit status rests on the
        // findings alone.
        std::error_code ec;
        fs::remove_all(out_ / "work", ec);
        return report_.findings() == 0 ? 0 : 1;
    }

private:
private:
    // Builds level 0 for each pair of language and style. Entries of one pair share a group, while
    // each walk gets a group of its own: 3 languages, 2 styles and the entries host and launch
    // make 12 paths in 6 groups.
    std::vector<ExplorerPath> starts() {
        std::vector<ExplorerPath> paths;
        for (const auto& language : options_.languages) {
            for (const auto& style : options_.styles) {
                ExplorerPath base;
                base.language = language;
                base.style = style;
                // The configuration is itself two script lines at the head of the prefix, so a
                // replay sets it before any walk line or step.
                base.prefix = {"language " + language, "style " + style};
                if (!options_.walks.empty()) {
                    for (const auto& walk : options_.walks) {
                        base.group = ++groups_;
                        addWalk(paths, base, walk);
                    }
                    continue;
                }
                base.group = ++groups_;
                std::vector<std::string> entries = options_.entries;
                if (entries.empty()) {
                    entries = {"host", "launch", "settings"};
                    for (const auto& name : journeyNames()) entries.push_back("journey " + name);
                }
                for (const auto& entry : entries) {
                    ExplorerPath path = base;
                    path.origin = entry;
                    // "host" is the screen the prefix leaves, so it has no step. Any other entry
                    // is one command counted in startSteps, which keeps actions() at 0 for a
                    // start.
                    if (entry != "host") {
                        path.steps.push_back({entry});
                        path.startSteps = 1;
                    }
                    paths.push_back(path);
                }
            }
        }
        return paths;
    }

    // A start after every line of the walk that changes the screen.
    void addWalk(std::vector<ExplorerPath>& paths, const ExplorerPath& base, const std::string& walk) {
        // One path grows along the file and is copied at each stop. The starts of a walk therefore
        // have nested prefixes, and the process replaying their group only has to add the lines
        // that are new.
        const std::string text = exploreWalkText(walk, base.language);
        std::istringstream in(text);
        ExplorerPath path = base;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            // Counted before anything is skipped, so errors and origins name the line as it is
            // numbered in the walk file.
            ++number;
            std::optional<Command> command;
            try {
                command = parseCommand(line, number);
            } catch (const ScriptError& e) {
                throw std::invalid_argument(walk + ":" + std::to_string(number) + ": " + e.what());
            }
            if (!command) continue;
            using Kind = Command::Kind;
            if (command->kind == Kind::shot || command->kind == Kind::audit || command->kind == Kind::dump) continue;
            // A line that leaves the screen alone still joins the prefix and runs ahead of the
            // next start. Such lines after the last change of screen end up in no path.
            path.prefix.push_back(line);
            if (ScriptRunner::changesScreen(command->kind)) {
                path.origin = fs::path(walk).filename().string() + ":" + std::to_string(number);
                paths.push_back(path);
            }
        }
    }

    // Takes a path's result: its findings, coverage, and the paths one
    // action longer when its state is new. True for a new state.
    bool take(const ExplorerPath& path, const ExplorerResult& r, std::vector<ExplorerPath>& next) {
        // Recorded ahead of the returns below, so a lost path or one that met a known state still
        // reaches the report.
        report_.path(path, r);
        // Leaves before seen_ is touched: a path that broke off must not claim a state that
        // another path may reach whole.
        if (!r.lost.empty() || !r.done) return false;
        if (!seen_.insert(r.signature).second) return false;
        // With a depth of 3, a path of 2 actions is extended and one of 3 is not. With sameScreen
        // a start is still extended, but a later path only while its screen equals the seed
        // screen.
        const bool expand = static_cast<int>(path.actions()) < options_.depth &&
                            (!options_.sameScreen || path.actions() == 0 || r.screen == path.seedScreen);
        report_.state(r, expand && !r.actions.empty());
        if (!expand) return true;
        ExplorerPath base = path;
        // One new number for all the children, which are pushed side by side below;
        // ExplorerProcesses::run joins only neighbours with equal numbers.
        base.group = ++groups_;
        // Set once, at the start of a path, and then copied into all its descendants.
        if (base.actions() == 0) base.seedScreen = r.screen;
        for (const auto& action : r.actions) {
            ExplorerPath longer = base;
            longer.steps.push_back({action.command});
            longer.lastScreen = r.screen;
            longer.lastControl = action.control.empty() ? action.command : action.control;
            next.push_back(std::move(longer));
        }
        return true;
    }

    const ExplorerOptions& options_;
    ui::testing::AuditAllowList allowed_;
    fs::path out_;
    // Signatures of the states taken so far.
    std::unordered_set<std::size_t> seen_;
    ExplorerReport report_;
    // Built from members above it, so it has to stay declared after them: members are initialised
    // in declaration order and destroyed in reverse.
    ExplorerProcesses processes_;
    std::size_t groups_ = 0;
};

}  // namespace

void explorerUsage(std::ostream& os) {
    os << "usage: qev-host --explore [--depth N] [--jobs N] [--language L]... [--style light|dark]...\n"
          "                [--entry host|launch|settings|\"journey <name>\"]... [--walk <walk.txt>]... [--same-screen]\n"
          "                [--allowed <file>]... [--out <folder>] [--timeout <seconds>] [--fail-on-text <text>]\n"
          "Explores every state within N actions of each start (the host screen, launch, settings, every\n"
          "journey; or the settled states along walk scripts) in each language and style, breadth first,\n"
          "each path replayed in a process forked from the started host; audits each state (with the\n"
          "allow-lists), and checks for crashes, sanitizer reports, requests, typed text printed and a\n"
          "journey's release. Writes each finding's shortest path as a script and a report to --out.\n"
          "  --same-screen    from a walk's state, a second action only where the first kept the screen\n"
          "  --fail-on-text   a screen showing the text is a finding (to test the explorer)\n";
}

ExplorerOptions parseExplorerOptions(const std::vector<std::string>& args) {
    ExplorerOptions options;
    // Gathered apart from options, whose lists already hold the defaults: a single --language en
    // gives just en, not the defaults plus en.
    std::vector<std::string> languages, styles;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, and the loop's own ++i then steps past it: for --depth 2 at the
        // front, i goes from 0 to 1 here and to 2 there. arg still refers to the option, so
        // messages name it correctly.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        const auto number = [&](double low) {
            const std::string& text = value();
            char* end = nullptr;
            const double n = std::strtod(text.c_str(), &end);
            // *end rejects trailing characters as in 3x, the negated comparison also rejects NaN,
            // and the upper bound keeps the casts to int below in range.
            if (text.empty() || *end != '\0' || !(n >= low) || n > 1e6) {
                throw std::invalid_argument(arg + " wants a number of at least " + explorerFixed(low, 0) + ", not " + quoteText(text));
            }
            return n;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--depth") {
            // The cast drops a fraction, so 2.5 becomes 2.
            options.depth = static_cast<int>(number(0));
        } else if (arg == "--jobs") {
            options.jobs = static_cast<int>(number(1));
        } else if (arg == "--timeout") {
            options.timeout = number(1);
        } else if (arg == "--language") {
            languages.push_back(value());
        } else if (arg == "--style") {
            const std::string& style = value();
            if (style != "light" && style != "dark") throw std::invalid_argument("--style is light or dark, not " + quoteText(style));
            styles.push_back(style);
        } else if (arg == "--entry") {
            const std::string& entry = value();
            const bool known = entry == "host" || entry == "launch" || entry == "settings" ||
                               (entry.rfind("journey ", 0) == 0 && isJourneyName(entry.substr(8)));
            if (!known) throw std::invalid_argument("no entry " + quoteText(entry) + " (host, launch, settings, \"journey <name>\")");
            options.entries.push_back(entry);
        } else if (arg == "--walk") {
            options.walks.push_back(value());
        } else if (arg == "--same-screen") {
            options.sameScreen = true;
        } else if (arg == "--allowed") {
            options.allowed.push_back(value());
        } else if (arg == "--out") {
            options.out = value();
        } else if (arg == "--fail-on-text") {
            options.failOnText = value();
        } else {
            throw std::invalid_argument("unknown option " + quoteText(arg));
        }
    }
    if (!languages.empty()) options.languages = languages;
    if (!styles.empty()) options.styles = styles;
    // The error code turns a failed lookup into the same invalid_argument as a missing file,
    // instead of a filesystem error.
    for (const auto& walk : options.walks) {
        std::error_code ec;
        if (!fs::is_regular_file(walk, ec)) throw std::invalid_argument("cannot read the walk " + quoteText(walk));
    }
    return options;
}

int runExplorer(const ExplorerOptions& options) {
    if (options.help) {
        explorerUsage(std::cout);
        return 0;
    }
    ui::testing::AuditAllowList allowed;
    for (const auto& path : options.allowed) allowed.append(ui::testing::AuditAllowList::read(path));
    // The startup time handed to run() counts from here, so it covers building the host and the
    // language check but not reading the allow-lists.
    const auto start = ExploreClock::now();
    HostApplication app;
    auto available = qev::Localize::availableLanguages(true);
    for (const auto& language : options.languages) {
        if (std::find(available.begin(), available.end(), language) == available.end()) {
            std::cerr << "qev-host: explore: the module has no language " << quoteText(language) << "\n";
            return 2;
        }
    }
    ExplorerParent parent(options, app, std::move(allowed));
    return parent.run(exploreSeconds(start));
}

}  // namespace host
