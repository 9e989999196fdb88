// qev-host: the example host application. It starts like a host on the
// phone would (its own Info.plist, sandbox and root screen), then drives
// its window with commands: from a script file, one per line, or typed on
// standard input. See docs/host.md.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Command.h"
#include "Explorer.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "ui/testing/AuditAllowList.h"

namespace {

constexpr int hostExitFailed = 1;  // a command failed or could not be read
constexpr int hostExitUsage = 2;   // bad arguments, unreadable script, no start

void hostUsage(std::ostream& os) {
    os << "usage: qev-host [--real-clock] [--keep-going] [--audit-each] [--allowed <file>] [--verbose]\n"
          "                [script.txt | -]\n"
          "Runs the commands of the script, one per line, or reads them from standard input\n"
          "(no script, or -).\n"
          "  --real-clock   waits take real time (default: a virtual clock, waits are instant)\n"
          "  --keep-going   a script goes on after a failed line (the status is still 1)\n"
          "  --audit-each   audits the screen once it settles after every command that can change\n"
          "                 it, printing each finding with the line that led to it\n"
          "  --allowed <file>  audit findings the file names (screen|language|style|part|reason)\n"
          "                 do not fail: one line per screen counts them; given again, the lists add up\n"
          "  --verbose      prints each finding the lists accept, with its reason, instead of the count\n"
          "  --explore ...  explores every state within reach instead (qev-host --explore --help)\n"
          "Commands:\n"
       << host::commandUsage();
}

// A failed line: where, what it said, what went wrong, what the screen
// holds.
void hostReport(const std::string& where, const std::string& source, const std::string& problem,
                const std::string& screen) {
    std::cerr << "qev-host: " << where << ": " << source << "\n  " << problem << "\n";
    // The driver's own messages already say what the screen holds.
    if (problem.find("the screen holds") == std::string::npos) std::cerr << "  the screen holds: " << screen << "\n";
    std::cerr.flush();
}

// Reports what audit-each found failing since the last call, each at the
// line that led to it; false when there was anything.
bool hostReportLate(host::ScriptRunner& runner) {
    const auto late = runner.takeLateFailures();
    for (const auto& f : late) hostReport(f.where, f.source, f.problem, f.screen);
    return late.empty();
}

// Runs one parsed command; reports and returns false when it, or an audit
// it let run, fails.
bool hostRun(host::ScriptRunner& runner, const host::Command& command, const std::string& where, bool& quit,
             const std::string& upcomingShot = {}) {
    bool ok = false;
    try {
        quit = !runner.run(command, where, upcomingShot);
        ok = true;
    } catch (const std::exception& e) {
        hostReport(where, command.source, e.what(), runner.screenTexts());
    } catch (...) {
        hostReport(where, command.source, "failed with an unknown error", runner.screenTexts());
    }
    return hostReportLate(runner) && ok;
}

// The end of the commands: an audit still owed runs now.
bool hostFinish(host::ScriptRunner& runner) {
    try {
        runner.finish();
    } catch (const std::exception& e) {
        hostReport("end", "", e.what(), runner.screenTexts());
        return false;
    }
    return hostReportLate(runner);
}

// What the script types: each text typed or pasted, the digits of each
// (a number pasted with its punctuation), and the digits of a run of them
// into one field (a number typed digit by digit, expectations and waits
// between): what the module may show back, which a report never prints.
std::vector<std::string> hostTypedTexts(const std::vector<host::Command>& commands) {
    using Kind = host::Command::Kind;
    std::vector<std::string> typed;
    std::string run;
    const auto digits = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c >= '0' && c <= '9') out += c;
        }
        return out;
    };
    const auto endRun = [&] {
        if (run.size() >= 8) typed.push_back(run);
        run.clear();
    };
    for (const auto& c : commands) {
        switch (c.kind) {
            case Kind::type:
            case Kind::paste:
                typed.push_back(c.text);
                if (auto d = digits(c.text); d.size() >= 8) typed.push_back(d);
                run += digits(c.text);
                break;
            case Kind::wait:
            case Kind::expect:
            case Kind::expectNot:
            case Kind::expectEnabled:
            case Kind::expectDisabled:
            case Kind::expectWhole:
            case Kind::shot:
            case Kind::audit:
            case Kind::dump:
                break;
            default:
                endRun();
                break;
        }
    }
    endRun();
    return typed;
}

// For each command, the name of the shot that pictures the screen it leads
// to: the first shot after it with no command that changes the screen in
// between; empty when there is none.
std::vector<std::string> hostUpcomingShots(const std::vector<host::Command>& commands) {
    std::vector<std::string> names(commands.size());
    std::string next;
    for (std::size_t i = commands.size(); i-- > 0;) {
        names[i] = next;
        const auto& c = commands[i];
        if (c.kind == host::Command::Kind::shot) {
            next = std::filesystem::path(c.text).stem().string();
        } else if (host::ScriptRunner::changesScreen(c.kind)) {
            next.clear();
        }
    }
    return names;
}

std::vector<std::string> hostLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // A byte-order mark some editors write is not part of the first command.
    if (!lines.empty() && lines.front().rfind("\xEF\xBB\xBF", 0) == 0) lines.front().erase(0, 3);
    return lines;
}

// Every line is checked before the first runs, so a typo at the end does
// not leave a half-run script behind.
// With `keepGoing` a failed line is reported and the next one runs (a walk
// that audits every screen reports them all).
int hostRunScript(host::ScriptRunner& runner, const std::string& name, const std::string& text, bool keepGoing) {
    std::vector<host::Command> commands;
    if (name != "-") runner.setScriptFolder(std::filesystem::absolute(name).parent_path());
    const auto lines = hostLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = name + ":" + std::to_string(i + 1);
        try {
            if (auto command = host::parseCommand(lines[i], static_cast<int>(i + 1))) {
                commands.push_back(std::move(*command));
            }
        } catch (const host::ScriptError& e) {
            hostReport(where, lines[i], e.what(), runner.screenTexts());
            return hostExitFailed;
        }
    }
    bool failed = false;
    const auto upcoming = hostUpcomingShots(commands);
    runner.addTypedTexts(hostTypedTexts(commands));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        bool quit = false;
        if (!hostRun(runner, command, name + ":" + std::to_string(command.line), quit, upcoming[i])) {
            if (!keepGoing) return hostExitFailed;
            failed = true;
        }
        if (quit) break;
    }
    if (!hostFinish(runner)) failed = true;
    return failed ? hostExitFailed : 0;
}

// At a terminal a person sees each failure and goes on; from a pipe the
// first failure ends the run, as a script's does.
int hostRunInteractive(host::ScriptRunner& runner) {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    bool failed = false;
    int number = 0;
    for (;;) {
        if (terminal) std::cout << "qev> " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) break;
        ++number;
        const std::string where = "stdin:" + std::to_string(number);
        std::optional<host::Command> command;
        try {
            command = host::parseCommand(line, number);
        } catch (const host::ScriptError& e) {
            hostReport(where, line, e.what(), runner.screenTexts());
            if (!terminal) return hostExitFailed;
            failed = true;
            continue;
        }
        if (!command) continue;
        bool quit = false;
        if (!hostRun(runner, *command, where, quit)) {
            if (!terminal) return hostExitFailed;
            failed = true;
        }
        if (quit) break;
    }
    if (!hostFinish(runner)) failed = true;
    return failed ? hostExitFailed : 0;
}

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string scriptPath;
    bool fromInput = false;
    bool keepGoing = false;
    bool auditEach = false;
    bool verbose = false;
    std::vector<std::string> allowListPaths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--explore") {
            // The rest of the line is the explorer's (docs/host.md, "The explorer").
            try {
                return host::runExplorer(host::parseExplorerOptions({argv + i + 1, argv + argc}));
            } catch (const std::exception& e) {
                std::cerr << "qev-host: explore: " << e.what() << "\n";
                host::explorerUsage(std::cerr);
                return hostExitUsage;
            }
        }
        if (arg == "--real-clock") {
            options.realClock = true;
        } else if (arg == "--keep-going") {
            keepGoing = true;
        } else if (arg == "--audit-each") {
            auditEach = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--allowed") {
            if (i + 1 >= argc) {
                std::cerr << "qev-host: --allowed needs a file\n";
                hostUsage(std::cerr);
                return hostExitUsage;
            }
            allowListPaths.push_back(argv[++i]);
        } else if (arg == "-h" || arg == "--help") {
            hostUsage(std::cout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "qev-host: unknown option " << host::quoteText(arg) << "\n";
            hostUsage(std::cerr);
            return hostExitUsage;
        } else if (scriptPath.empty() && !fromInput) {
            if (arg == "-") {
                fromInput = true;
            } else {
                scriptPath = arg;
            }
        } else {
            std::cerr << "qev-host: one script at a time (" << host::quoteText(fromInput ? "-" : scriptPath) << " and "
                      << host::quoteText(arg) << ")\n";
            return hostExitUsage;
        }
    }

    std::string script;
    if (!scriptPath.empty()) {
        std::error_code ec;
        std::ifstream in;
        if (std::filesystem::is_regular_file(scriptPath, ec)) in.open(scriptPath, std::ios::binary);
        if (in.is_open()) script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) {
            std::cerr << "qev-host: cannot read the script " << host::quoteText(scriptPath) << "\n";
            return hostExitUsage;
        }
    }

    // Several lists add up: a script's own, and the walk's.
    ui::testing::AuditAllowList allowed;
    for (const auto& path : allowListPaths) {
        try {
            allowed.append(ui::testing::AuditAllowList::read(path));
        } catch (const std::exception& e) {
            std::cerr << "qev-host: " << e.what() << "\n";
            return hostExitUsage;
        }
    }

    try {
        host::HostApplication app(options);
        host::ScriptRunner runner(app, std::cout);
        runner.setAllowList(std::move(allowed));
        runner.setAuditEach(auditEach);
        runner.setVerbose(verbose);
        if (!scriptPath.empty()) return hostRunScript(runner, scriptPath, script, keepGoing);
        return hostRunInteractive(runner);
    } catch (const std::exception& e) {
        std::cerr << "qev-host: cannot start: " << e.what() << "\n";
        return hostExitUsage;
    }
}
