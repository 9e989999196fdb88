#include "Explorer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "Command.h"
#include "Define/K.h"
#include "ExplorerScreen.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/testing/AuditAllowList.h"
#include "ui/testing/Driver.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double explSeconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
    return std::chrono::duration<double>(to - from).count();
}

std::string explFixed(double v, int decimals = 2) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// A clock time written into a script: the settle moves in steps of 0.05 s.
std::string explWait(double seconds) {
    std::string text = explFixed(std::round(seconds * 100) / 100, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string explOneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    }
    return text;
}

// ---- paths and what a child reports

struct ExplorerStep {
    std::string command;
    // Clock time the settle after it took (known once it has run).
    double settle = 0;
};

struct ExplorerPath {
    std::string language, style;
    // Walk lines run as written before the steps (a start in a walk).
    std::vector<std::string> prefix;
    double prefixSettle = 0;
    std::vector<ExplorerStep> steps;
    // Steps that make the start (the entry command), not actions.
    std::size_t startSteps = 0;
    // Where the start comes from, for the report.
    std::string origin;
    // The screen of the start (pairs on one screen) and of the state the
    // last action was taken on, with the control it acted on.
    std::string seedScreen, lastScreen, lastControl;

    std::size_t actions() const { return steps.size() - startSteps; }
};

struct ExplorerFinding {
    std::string judge;
    std::string message;
};

struct ExplorerResult {
    bool done = false;
    std::string lost;
    std::string screen;
    std::size_t signature = 0;
    bool hostAtRoot = false;
    double settle = 0;
    double replay = 0, settling = 0, auditing = 0, reading = 0, wall = 0;
    std::vector<ExplorerFinding> findings;
    std::vector<ExplorerAction> actions;
    std::vector<ExplorerControl> controls;
};

// ---- the child: one path from the pristine host

// The host's Info.plist with the servers pointed at `port` on the loopback
// address, as the module's tests point them.
fs::path explServerBundle(const fs::path& home, int port) {
    foundation::Value::Dictionary info = foundation::Bundle::main()->infoDictionary();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    info["QEVStagingAPIHost"] = foundation::Value(address);
    info["QEVProductionAPIHost"] = foundation::Value(address);
    const fs::path folder = home / "bundle";
    fs::create_directories(folder);
    foundation::PropertyList::write(foundation::Value(info), folder / "Info.plist");
    return folder;
}

class ExplorerChild {
public:
    ExplorerChild(HostApplication& app, const ExplorerOptions& options, const ui::testing::AuditAllowList& allowed,
                  const fs::path& output)
        : app_(app), options_(options), allowed_(allowed), output_(output) {}

    ExplorerResult run(const ExplorerPath& path) {
        ExplorerResult result;
        const auto start = Clock::now();
        // A home and a server of its own: no child sees another's defaults.
        fs::path home = app_.homeDirectory() / ("child-" + std::to_string(::getpid()));
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        const int listener = listen(result);
        if (listener < 0) return result;

        std::ostringstream said;
        ScriptRunner runner(app_, said);
        runner.setAllowList(allowed_);
        runner.addTypedTexts(ExplorerSamples::all());
        auto& queue = dispatch::MainQueue::shared();
        const auto command = [](const std::string& line) {
            auto parsed = parseCommand(line);
            if (!parsed) throw ScriptError("not a command: " + line);
            return *parsed;
        };
        bool moduleBefore = false;
        std::size_t outputBefore = 0;
        bool threw = false;
        try {
            for (const auto& line : path.prefix) runner.run(command(line));
            if (path.steps.empty()) {
                const double before = queue.now();
                settleOrFind(runner, result);
                result.settle = queue.now() - before;
            }
            for (std::size_t i = 0; i < path.steps.size(); ++i) {
                const bool last = i + 1 == path.steps.size();
                if (last) {
                    moduleBefore = !hostAtRoot();
                    std::fflush(stdout);
                    outputBefore = fs::file_size(output_);
                    result.replay = explSeconds(start);
                    try {
                        runner.run(command(path.steps[i].command));
                    } catch (const ui::testing::DriverError&) {
                        throw;
                    } catch (const ScriptError&) {
                        throw;
                    } catch (const std::exception& e) {
                        // The module or the toolkit threw on a person's action.
                        result.findings.push_back({"exception", std::string("the action threw: ") + e.what()});
                        threw = true;
                        break;
                    }
                    const auto settleStart = Clock::now();
                    const double before = queue.now();
                    settleOrFind(runner, result);
                    result.settle = queue.now() - before;
                    result.settling = explSeconds(settleStart);
                } else {
                    runner.run(command(path.steps[i].command));
                    runner.settle();
                }
            }
        } catch (const std::exception& e) {
            result.lost = explOneLine(e.what());
            ::close(listener);
            return result;
        }
        if (path.steps.empty()) result.replay = explSeconds(start);

        if (!threw) {
            const auto auditStart = Clock::now();
            said.str("");
            try {
                runner.run(command("audit"));
            } catch (const ScriptError&) {
                // The findings are in what it said.
            } catch (const std::exception& e) {
                result.findings.push_back({"exception", std::string("the audit threw: ") + e.what()});
            }
            std::istringstream lines(said.str());
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("audit: ", 0) != 0) continue;
                line.erase(0, 7);
                // Accepted findings (one by one, "allowed (<reason>): ...", or
                // summed up per screen, "allowed: ...") and notes judge nothing.
                if (line.rfind("allowed", 0) == 0 || line.rfind("note:", 0) == 0) continue;
                result.findings.push_back({"audit", line});
            }
            result.auditing = explSeconds(auditStart);
        }

        const auto readStart = Clock::now();
        // A request that reached the server's address.
        if (int connection = ::accept(listener, nullptr, nullptr); connection >= 0) {
            ::close(connection);
            result.findings.push_back({"request", "a request reached the configured server"});
        }
        ::close(listener);
        const bool hostNow = hostAtRoot();
        if (moduleBefore && hostNow) {
            // The journey ended: its flow must say it is released.
            std::fflush(stdout);
            std::ifstream in(output_, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(outputBefore));
            std::string since((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (since.find(": deinit") == std::string::npos) {
                result.findings.push_back({"release", "the journey ended and gave the host its screen back, but its flow "
                                                      "printed no release line (\"<Flow>: deinit\")"});
            }
        }
        ui::testing::Driver driver;
        if (!options_.failOnText.empty() && driver.findByText(options_.failOnText, ui::testing::TextMatch::contains)) {
            result.findings.push_back({"planted", "the screen shows " + quoteText(options_.failOnText)});
        }
        if (!threw) {
            const auto reading = readExplorerScreen(driver, hostNow);
            result.screen = reading.screen;
            result.signature = reading.signature;
            result.hostAtRoot = reading.hostAtRoot;
            result.actions = reading.actions;
            result.controls = reading.controls;
        }
        result.reading = explSeconds(readStart);
        result.done = true;
        std::error_code ec;
        fs::remove_all(home, ec);
        return result;
    }

private:
    bool hostAtRoot() const {
        auto key = ui::Application::shared().keyWindow();
        return key && key->rootViewController() == app_.hostController();
    }

    void settleOrFind(ScriptRunner& runner, ExplorerResult& result) {
        try {
            runner.settle();
        } catch (const ScriptError& e) {
            result.findings.push_back({"moving", explOneLine(e.what())});
        }
    }

    // A listener on a loopback port of its own, which the module's servers
    // are pointed at; -1 (and `lost`) when that cannot be set up.
    int listen(ExplorerResult& result) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            result.lost = std::string("explorer: no loopback listener: ") + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return -1;
        }
        const int port = ntohs(address.sin_port);
        foundation::Bundle::setMainBundlePath(explServerBundle(foundation::Application::homeDirectory(), port));
        const std::string wanted = "127.0.0.1:" + std::to_string(port) + "/";
        if (qev::K::StagingServer::baseURL().find(wanted) == std::string::npos ||
            qev::K::ProductionServer::baseURL().find(wanted) == std::string::npos) {
            result.lost = "explorer: the module's server was fixed before the listener was set: " +
                          qev::K::StagingServer::baseURL();
            ::close(fd);
            return -1;
        }
        return fd;
    }

    HostApplication& app_;
    const ExplorerOptions& options_;
    const ui::testing::AuditAllowList& allowed_;
    fs::path output_;
};

void explWriteResult(const ExplorerResult& r, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "screen\t" << explOneLine(r.screen) << "\n";
    out << "signature\t" << r.signature << "\n";
    out << "host\t" << (r.hostAtRoot ? 1 : 0) << "\n";
    out << "settle\t" << explFixed(r.settle, 4) << "\n";
    out << "times\t" << r.replay << "\t" << r.settling << "\t" << r.auditing << "\t" << r.reading << "\n";
    if (!r.lost.empty()) out << "lost\t" << explOneLine(r.lost) << "\n";
    for (const auto& f : r.findings) out << "finding\t" << f.judge << "\t" << explOneLine(f.message) << "\n";
    for (const auto& a : r.actions) out << "action\t" << explOneLine(a.control) << "\t" << explOneLine(a.command) << "\n";
    for (const auto& c : r.controls) out << "control\t" << explOneLine(c.name) << "\t" << explOneLine(c.unreachable) << "\n";
    if (r.done) out << "done\n";
}

std::vector<std::string> explFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

ExplorerResult explReadResult(const fs::path& file) {
    ExplorerResult r;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const auto f = explFields(line);
        const auto at = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        if (f[0] == "screen") r.screen = at(1);
        else if (f[0] == "signature") r.signature = std::stoull(at(1));
        else if (f[0] == "host") r.hostAtRoot = at(1) == "1";
        else if (f[0] == "settle") r.settle = std::stod(at(1));
        else if (f[0] == "times" && f.size() >= 5) {
            r.replay = std::stod(f[1]);
            r.settling = std::stod(f[2]);
            r.auditing = std::stod(f[3]);
            r.reading = std::stod(f[4]);
        } else if (f[0] == "lost") r.lost = at(1);
        else if (f[0] == "finding") r.findings.push_back({at(1), at(2)});
        else if (f[0] == "action") r.actions.push_back({at(2), at(1)});
        else if (f[0] == "control") r.controls.push_back({at(1), at(2)});
        else if (f[0] == "done") r.done = true;
    }
    return r;
}

std::string explReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether `text` holds `digits` as typed or grouped with blanks or dashes,
// as the module shows a number.
bool explHoldsNumber(const std::string& text, const std::string& digits) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        std::size_t i = start, matched = 0;
        while (matched < digits.size() && i < text.size()) {
            if (text[i] == digits[matched]) {
                ++matched;
                ++i;
            } else if (matched > 0 && (text[i] == ' ' || text[i] == '-')) {
                ++i;
            } else {
                break;
            }
        }
        if (matched == digits.size()) return true;
    }
    return false;
}

// What the parent judges from a child's exit and its two streams.
void explJudgeStreams(ExplorerResult& r, int status, const std::string& out, const std::string& err) {
    const auto reportLines = [](const std::string& text, std::size_t at) {
        std::size_t end = at;
        for (int lines = 0; lines < 12 && end != std::string::npos; ++lines) end = text.find('\n', end + 1);
        return explOneLine(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    };
    for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"}) {
        if (auto at = err.find(mark); at != std::string::npos) {
            r.findings.push_back({"sanitizer", reportLines(err, err.rfind('\n', at) == std::string::npos ? 0 : err.rfind('\n', at) + 1)});
            break;
        }
    }
    if (WIFSIGNALED(status)) {
        r.findings.push_back({"crash", std::string("the host died of signal ") + strsignal(WTERMSIG(status)) +
                                           (err.empty() ? "" : ": " + reportLines(err, err.size() > 2000 ? err.size() - 2000 : 0))});
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        r.findings.push_back({"crash", "the host exited with status " + std::to_string(WEXITSTATUS(status)) +
                                           (err.empty() ? "" : ": " + reportLines(err, err.size() > 2000 ? err.size() - 2000 : 0))});
    } else if (!r.done && r.lost.empty()) {
        r.findings.push_back({"crash", "the host stopped before it reported the screen"});
    }
    if (out.find("Manager/CommunicationManager") != std::string::npos) {
        r.findings.push_back({"request", "the request pipeline's trace line was printed (a request was made)"});
    }
    const std::string both = out + err;
    for (const auto& sample : ExplorerSamples::all()) {
        const bool digits = std::all_of(sample.begin(), sample.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (both.find(sample) != std::string::npos || (digits && explHoldsNumber(both, sample))) {
            r.findings.push_back({"typed", "a typed text (" + std::to_string(sample.size()) + " bytes) was printed"});
        }
    }
}

// ---- the parent

std::size_t explThreads() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        ::closedir(dir);
    }
    return count;
}

// The text of a walk for one language: {{walk}} is its folder, {{key}} the
// module's text for the key (the key itself when the language lacks it).
std::string explWalkText(const fs::path& walk, const std::string& language) {
    std::string text = explReadFile(walk);
    std::string strings;
    if (auto bundle = qev::Localize::bundle()) {
        strings = explReadFile(bundle->bundlePath() / (language + ".lproj") / "Localizable.strings");
    }
    const std::string folder = fs::absolute(walk).parent_path().string();
    for (std::size_t at = text.find("{{walk}}"); at != std::string::npos; at = text.find("{{walk}}", at)) {
        text.replace(at, 8, folder);
    }
    for (std::size_t at = text.find("{{"); at != std::string::npos; at = text.find("{{", at)) {
        const auto end = text.find("}}", at);
        if (end == std::string::npos) break;
        const std::string key = text.substr(at + 2, end - at - 2);
        std::string value = key;
        const std::string head = "\n\"" + key + "\" = \"";
        if (auto line = ("\n" + strings).find(head); line != std::string::npos) {
            const auto from = line + head.size() - 1;
            const auto stop = strings.find('\n', from);
            std::string rest = strings.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
            if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\";") == 0) value = rest.substr(0, rest.size() - 2);
        }
        text.replace(at, end + 2 - at, value);
        at += value.size();
    }
    return text;
}

struct ExplorerFault {
    std::string judge, message, screen;
    std::set<std::string> configurations;
    ExplorerPath path;
    fs::path script;
};

class ExplorerParent {
public:
    ExplorerParent(const ExplorerOptions& options, HostApplication& app, ui::testing::AuditAllowList allowed)
        : options_(options), app_(app), allowed_(std::move(allowed)) {
        jobs_ = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        out_ = fs::absolute(options.out);
        work_ = out_ / "work";
        fs::remove_all(out_ / "findings");
        fs::create_directories(out_ / "findings");
        fs::create_directories(work_);
    }

    int run(double startup) {
        startup_ = startup;
        started_ = Clock::now();
        std::vector<ExplorerPath> level = starts();
        for (int depth = 0; !level.empty(); ++depth) {
            const auto levelStart = Clock::now();
            if (explThreads() != 1) {
                std::cerr << "qev-host: explore: the host runs " << explThreads()
                          << " threads before forking its paths; a child would inherit a half state\n";
                return 2;
            }
            auto results = runAll(level);
            std::vector<ExplorerPath> next;
            std::size_t fresh = 0;
            for (std::size_t i = 0; i < level.size(); ++i) {
                fresh += take(level[i], results[i], next) ? 1 : 0;
            }
            std::cerr << "explore: depth " << depth << ": " << level.size() << " paths, " << fresh << " new states, "
                      << faults_.size() << " finding(s), " << explFixed(explSeconds(levelStart), 1) << " s\n";
            level = std::move(next);
        }
        report();
        return faults_.empty() ? 0 : 1;
    }

private:
    std::vector<ExplorerPath> starts() {
        std::vector<ExplorerPath> paths;
        for (const auto& language : options_.languages) {
            for (const auto& style : options_.styles) {
                ExplorerPath base;
                base.language = language;
                base.style = style;
                base.prefix = {"language " + language, "style " + style};
                if (!options_.walks.empty()) {
                    for (const auto& walk : options_.walks) addWalk(paths, base, walk);
                    continue;
                }
                std::vector<std::string> entries = options_.entries;
                if (entries.empty()) {
                    entries = {"host", "launch", "settings"};
                    for (const auto& name : journeyNames()) entries.push_back("journey " + name);
                }
                for (const auto& entry : entries) {
                    ExplorerPath path = base;
                    path.origin = entry;
                    if (entry != "host") {
                        path.steps.push_back({entry, 0});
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
        const std::string text = explWalkText(walk, base.language);
        std::istringstream in(text);
        ExplorerPath path = base;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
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
            path.prefix.push_back(line);
            if (ScriptRunner::changesScreen(command->kind)) {
                path.origin = fs::path(walk).filename().string() + ":" + std::to_string(number);
                paths.push_back(path);
            }
        }
    }

    struct Running {
        std::size_t index;
        Clock::time_point start;
        bool killed = false;
    };

    std::vector<ExplorerResult> runAll(const std::vector<ExplorerPath>& level) {
        std::vector<ExplorerResult> results(level.size());
        std::map<pid_t, Running> running;
        std::size_t next = 0;
        while (next < level.size() || !running.empty()) {
            while (running.size() < static_cast<std::size_t>(jobs_) && next < level.size()) {
                std::cout.flush();
                std::cerr.flush();
                std::fflush(nullptr);
                const pid_t pid = ::fork();
                if (pid == 0) child(level[next]);
                if (pid < 0) {
                    results[next].lost = std::string("explorer: fork failed: ") + std::strerror(errno);
                    ++next;
                    continue;
                }
                running[pid] = {next, Clock::now()};
                ++next;
            }
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, WNOHANG);
            if (pid > 0) {
                auto it = running.find(pid);
                if (it == running.end()) continue;
                results[it->second.index] = collect(pid, status, it->second);
                running.erase(it);
                continue;
            }
            for (auto& [child, state] : running) {
                if (!state.killed && explSeconds(state.start) > options_.timeout) {
                    ::kill(child, SIGKILL);
                    state.killed = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return results;
    }

    fs::path workFile(pid_t pid, const char* extension) const {
        return work_ / (std::to_string(pid) + extension);
    }

    [[noreturn]] void child(const ExplorerPath& path) {
        const pid_t self = ::getpid();
        const fs::path output = workFile(self, ".out");
        std::FILE* out = std::freopen(output.c_str(), "w", stdout);
        std::FILE* err = std::freopen(workFile(self, ".err").c_str(), "w", stderr);
        int status = 3;
        if (out && err) {
            try {
                ExplorerChild run(app_, options_, allowed_, output);
                explWriteResult(run.run(path), workFile(self, ".rec"));
                status = 0;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "explorer child: %s\n", e.what());
            }
        }
        std::fflush(nullptr);
        ::_exit(status);
    }

    ExplorerResult collect(pid_t pid, int status, const Running& running) {
        ExplorerResult r = explReadResult(workFile(pid, ".rec"));
        r.wall = explSeconds(running.start);
        const std::string out = explReadFile(workFile(pid, ".out"));
        const std::string err = explReadFile(workFile(pid, ".err"));
        if (running.killed) {
            r.findings.push_back({"hang", "the path took more than " + explFixed(options_.timeout, 0) + " s"});
        } else {
            explJudgeStreams(r, status, out, err);
        }
        for (const char* extension : {".out", ".err", ".rec"}) {
            std::error_code ec;
            fs::remove(workFile(pid, extension), ec);
        }
        return r;
    }

    // Takes a path's result: its findings, coverage, and the paths one
    // action longer when its state is new. True for a new state.
    bool take(const ExplorerPath& path, ExplorerResult& r, std::vector<ExplorerPath>& next) {
        ++paths_;
        replay_ += r.replay;
        settling_ += r.settling;
        auditing_ += r.auditing;
        reading_ += r.reading;
        wall_ += r.wall;
        if (!path.lastControl.empty()) actedOn_.insert(path.lastScreen + "\t" + path.lastControl);
        if (path.actions() > 0) ++actionsTried_;
        for (const auto& f : r.findings) fault(path, r, f);
        if (!r.lost.empty()) {
            lost_.push_back(path.origin + " " + std::to_string(path.actions()) + " action(s): " + r.lost + "\n" +
                            script(path, r.settle));
            return false;
        }
        if (!r.done) return false;
        if (!seen_.insert(r.signature).second) return false;
        ++states_;
        auto& screen = screens_[r.screen];
        ++screen.states;
        for (const auto& c : r.controls) {
            auto& why = controls_[r.screen + "\t" + c.name];
            if (why.empty() || !c.unreachable.empty()) why = c.unreachable.empty() ? "not tried (depth bound)" : c.unreachable;
        }
        const bool expand = static_cast<int>(path.actions()) < options_.depth &&
                            (!options_.sameScreen || path.actions() == 0 || r.screen == path.seedScreen);
        if (!expand) return true;
        ExplorerPath base = path;
        if (base.steps.empty()) {
            base.prefixSettle = r.settle;
        } else {
            base.steps.back().settle = r.settle;
        }
        if (base.actions() == 0) base.seedScreen = r.screen;
        for (const auto& action : r.actions) {
            ExplorerPath longer = base;
            longer.steps.push_back({action.command, 0});
            longer.lastScreen = r.screen;
            longer.lastControl = action.control.empty() ? action.command : action.control;
            screen.acted = true;
            next.push_back(std::move(longer));
        }
        return true;
    }

    // The script that reproduces the path's state with qev-host.
    std::string script(const ExplorerPath& path, double lastSettle) const {
        std::string text;
        for (const auto& line : path.prefix) text += line + "\n";
        const auto wait = [&text](double seconds) {
            if (seconds > 0.001) text += "wait " + explWait(seconds) + "\n";
        };
        if (path.steps.empty()) wait(lastSettle);
        for (std::size_t i = 0; i < path.steps.size(); ++i) {
            text += path.steps[i].command + "\n";
            wait(i + 1 == path.steps.size() ? lastSettle : path.steps[i].settle);
        }
        return text;
    }

    // Quoted texts and numbers left out: the same fault in every language.
    static std::string faultKey(const std::string& judge, const std::string& screen, const std::string& message) {
        std::string key = judge + "|" + screen + "|";
        bool quoted = false, digits = false;
        for (std::size_t i = 0; i < message.size(); ++i) {
            const char c = message[i];
            if (c == '"' && (i == 0 || message[i - 1] != '\\')) {
                quoted = !quoted;
                key += '"';
                continue;
            }
            if (quoted) continue;
            const bool digit = (c >= '0' && c <= '9') || (digits && c == '.');
            if (digit && !digits) key += '#';
            if (!digit) key += c;
            digits = digit;
        }
        return key;
    }

    void fault(const ExplorerPath& path, const ExplorerResult& r, const ExplorerFinding& f) {
        const std::string screen = r.screen.empty() ? path.lastScreen : r.screen;
        const std::string key = faultKey(f.judge, screen, f.message);
        const std::string configuration = path.language + " " + path.style;
        auto found = faultIndex_.find(key);
        if (found != faultIndex_.end()) {
            faults_[found->second].configurations.insert(configuration);
            return;
        }
        ExplorerFault fault{f.judge, f.message, screen, {configuration}, path, {}};
        std::string slug = screen + "-" + f.judge;
        if (f.judge == "audit") slug = screen + "-" + f.message.substr(0, f.message.find(':'));
        for (char& c : slug) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
        }
        char number[16];
        std::snprintf(number, sizeof number, "%03zu", faults_.size() + 1);
        fault.script = out_ / "findings" / (std::string(number) + "-" + slug + ".txt");
        std::ofstream file(fault.script, std::ios::binary);
        file << "# " << f.judge << ": " << f.message << "\n"
             << "# on " << screen << ", " << configuration << ", after " << path.actions() << " action(s) from "
             << path.origin << "\n"
             << "# the shortest path the explorer found (qev-host --explore); reproduce with\n"
             << "#   qev-host --audit-each --allowed tests/host/walk/allowed.list <this file>\n"
             << script(path, r.settle);
        std::cerr << "explore: finding: " << f.judge << " on " << screen << " (" << configuration << "): " << f.message
                  << "\n  " << fault.script.string() << "\n";
        faultIndex_[key] = faults_.size();
        faults_.push_back(std::move(fault));
    }

    void report() {
        const double total = explSeconds(started_);
        std::ostringstream os;
        os << "explore: " << states_ << " states, " << paths_ << " paths run (" << actionsTried_ << " actions tried), "
           << faults_.size() << " distinct finding(s), " << lost_.size() << " path(s) lost\n";
        os << "rate: " << explFixed(states_ / std::max(total, 1e-9), 1) << " states/s, "
           << explFixed(paths_ / std::max(total, 1e-9), 1) << " paths/s, " << jobs_ << " at once, "
           << explFixed(total, 1) << " s in all\n";
        const double overhead = std::max(0.0, wall_ - replay_ - settling_ - auditing_ - reading_);
        const auto share = [&](double part) { return explFixed(part, 1) + " s (" + explFixed(100 * part / std::max(wall_, 1e-9), 0) + "%)"; };
        os << "time: startup " << explFixed(startup_, 2) << " s once; in the paths (" << explFixed(wall_, 1)
           << " s of processes): replay " << share(replay_) << ", settle " << share(settling_) << ", audit "
           << share(auditing_) << ", reading the screen " << share(reading_) << ", fork, start and exit "
           << share(overhead) << "\n";
        os << "\nscreens (states, whether an action was tried on it):\n";
        for (const auto& [name, s] : screens_) {
            os << "  " << name << ": " << s.states << " state(s)" << (s.acted ? "" : ", never acted on (depth bound)") << "\n";
        }
        os << "\ncontrols never acted on:\n";
        std::size_t never = 0;
        for (const auto& [key, why] : controls_) {
            if (actedOn_.count(key)) continue;
            ++never;
            const auto tab = key.find('\t');
            os << "  " << key.substr(0, tab) << ": " << key.substr(tab + 1) << " (" << why << ")\n";
        }
        if (never == 0) os << "  none\n";
        os << "\nfindings:\n";
        for (const auto& f : faults_) {
            os << "  " << f.judge << " on " << f.screen << " (";
            bool first = true;
            for (const auto& c : f.configurations) {
                os << (first ? "" : ", ") << c;
                first = false;
            }
            os << "): " << f.message << "\n    " << f.script.string() << "\n";
        }
        if (faults_.empty()) os << "  none\n";
        if (!lost_.empty()) {
            os << "\npaths that lost their way (the explorer's replay differed from the run that listed the action):\n";
            for (const auto& l : lost_) os << "  " << l << "\n";
        }
        std::ofstream(out_ / "report.txt", std::ios::binary) << os.str();
        std::cout << os.str() << std::flush;

        std::ofstream md(out_ / "findings.md", std::ios::binary);
        for (const auto& f : faults_) {
            md << "## " << f.judge << " on " << f.screen << ": " << f.message.substr(0, 120) << "\n\n- configurations:";
            for (const auto& c : f.configurations) md << " " << c << ";";
            md << "\n- message: `" << f.message << "`\n\n```\n" << explReadFile(f.script) << "```\n\n";
        }
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    const ExplorerOptions& options_;
    HostApplication& app_;
    ui::testing::AuditAllowList allowed_;
    int jobs_ = 1;
    fs::path out_, work_;
    Clock::time_point started_;
    double startup_ = 0;

    std::unordered_set<std::size_t> seen_;
    std::size_t states_ = 0, paths_ = 0, actionsTried_ = 0;
    double replay_ = 0, settling_ = 0, auditing_ = 0, reading_ = 0, wall_ = 0;
    struct Screen {
        std::size_t states = 0;
        bool acted = false;
    };
    std::map<std::string, Screen> screens_;
    std::map<std::string, std::string> controls_;
    std::set<std::string> actedOn_;
    std::vector<ExplorerFault> faults_;
    std::map<std::string, std::size_t> faultIndex_;
    std::vector<std::string> lost_;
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
    std::vector<std::string> languages, styles;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        const auto number = [&](double low) {
            const std::string& text = value();
            char* end = nullptr;
            const double n = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(n >= low) || n > 1e6) {
                throw std::invalid_argument(arg + " wants a number of at least " + explFixed(low, 0) + ", not " + quoteText(text));
            }
            return n;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--depth") {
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
    const auto start = Clock::now();
    HostApplication app;
    auto available = qev::Localize::availableLanguages(true);
    for (const auto& language : options.languages) {
        if (std::find(available.begin(), available.end(), language) == available.end()) {
            std::cerr << "qev-host: explore: the module has no language " << quoteText(language) << "\n";
            return 2;
        }
    }
    ExplorerParent parent(options, app, std::move(allowed));
    return parent.run(explSeconds(start));
}

}  // namespace host
