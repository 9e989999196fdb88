#include "Explorer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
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
#include "ExplorerKeyboardTrace.h"
#include "ExplorerScreen.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "Util/Localize.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"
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
    std::vector<ExplorerStep> steps;
    // Steps that make the start (the entry command), not actions.
    std::size_t startSteps = 0;
    // Where the start comes from, for the report.
    std::string origin;
    // The screen of the start (pairs on one screen) and of the state the
    // last action was taken on, with the control it acted on.
    std::string seedScreen, lastScreen, lastControl;
    // Paths of one group share all but their last part (the settle after
    // the prefix, or the last step): one process replays that once and
    // forks each path's last part from it.
    std::size_t group = 0;
    // Replayed whole in a process of its own, which acts last itself: a
    // thread of the host (a queue's worker) lives where the path would
    // fork, and a forked copy would have the queue without its thread.
    bool solo = false;

    std::size_t actions() const { return steps.size() - startSteps; }
};

struct ExplorerFinding {
    std::string judge;
    std::string message;
};

struct ExplorerResult {
    bool done = false;
    // The state was met before: not audited again.
    bool known = false;
    // To be replayed solo (ExplorerPath::solo).
    bool fresh = false;
    std::string lost;
    std::string screen;
    std::size_t signature = 0;
    bool hostAtRoot = false;
    // Clock time of each settle as the replay took it: after the prefix
    // (when steps follow it), after each step but the last, after the last
    // part; what the path's script waits.
    double prefixSettle = 0;
    std::vector<double> stepSettles;
    double settle = 0;
    double acting = 0, auditing = 0, reading = 0, wall = 0;
    std::vector<ExplorerFinding> findings;
    std::vector<ExplorerAction> actions;
    std::vector<ExplorerControl> controls;
};

// ---- the child: one path from the pristine host

std::string explReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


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

// One group's replay: the host as the paths of the group share it. The
// process that holds it runs the shared part once; each path's last part
// runs in a process forked from it (finish), so the replay is paid once
// per state, not once per action.
class ExplorerChild {
public:
    ExplorerChild(HostApplication& app, const ExplorerOptions& options, const ui::testing::AuditAllowList& allowed,
                  const std::unordered_set<std::size_t>& seen)
        : app_(app), options_(options), seen_(seen) {
        // A home and a server of its own: no group sees another's defaults.
        home_ = app_.homeDirectory() / ("group-" + std::to_string(::getpid()));
        fs::create_directories(home_);
        foundation::Application::setHomeDirectory(home_);
        foundation::UserDefaults::resetStandard();
        listener_ = listen();
        runner_ = std::make_unique<ScriptRunner>(app_, said_);
        runner_->setAllowList(allowed);
        runner_->addTypedTexts(ExplorerSamples::all());
    }

    ~ExplorerChild() {
        if (listener_ >= 0) ::close(listener_);
        std::error_code ec;
        fs::remove_all(home_, ec);
    }

    // Brings the host to the state `path`'s last part starts from; throws
    // when a line cannot run (the path lost its way).
    void advance(const ExplorerPath& path) {
        if (!lost_.empty()) throw ScriptError(lost_);
        try {
            const std::size_t prefix = path.prefix.size();
            const std::size_t steps = path.steps.empty() ? 0 : path.steps.size() - 1;
            const bool fits = prefix >= prefixRun_ && (!prefixSettled_ || prefix == prefixRun_) &&
                              std::equal(ran_.begin(), ran_.end(), path.prefix.begin()) && steps >= stepsRun_ &&
                              std::equal(stepsRan_.begin(), stepsRan_.end(), path.steps.begin(),
                                         [](const std::string& a, const ExplorerStep& b) { return a == b.command; });
            if (!fits) throw ScriptError("explorer: a path of the group does not extend what the group replayed");
            for (; prefixRun_ < prefix; ++prefixRun_) {
                runner_->run(command(path.prefix[prefixRun_]));
                ran_.push_back(path.prefix[prefixRun_]);
            }
            if (!path.steps.empty() && !prefixSettled_) {
                prefixSettle_ = settle(nullptr);
                prefixSettled_ = true;
                trace_.observe("");
            }
            for (; stepsRun_ < steps; ++stepsRun_) {
                runner_->run(command(path.steps[stepsRun_].command));
                stepSettles_.push_back(settle(nullptr));
                trace_.observe(path.steps[stepsRun_].command);
                stepsRan_.push_back(path.steps[stepsRun_].command);
            }
        } catch (const std::exception& e) {
            lost_ = explOneLine(e.what());
            throw ScriptError(lost_);
        }
    }

    // In the forked process: the path's last part, then the judges.
    ExplorerResult finish(const ExplorerPath& path) {
        ExplorerResult result;
        result.prefixSettle = prefixSettle_;
        result.stepSettles = stepSettles_;
        // A request made while the group replayed belongs to a shorter
        // path, judged when it ran.
        while (true) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) break;
            ::close(connection);
        }
        auto& queue = dispatch::MainQueue::shared();
        const auto actStart = Clock::now();
        bool moduleBefore = false;
        std::uintmax_t outputBefore = 0;
        bool threw = false;
        try {
            if (!path.steps.empty()) {
                moduleBefore = !hostAtRoot();
                std::fflush(stdout);
                std::error_code ec;
                outputBefore = fs::file_size(output_, ec);
                try {
                    runner_->run(command(path.steps.back().command));
                } catch (const ui::testing::DriverError&) {
                    throw;
                } catch (const ScriptError&) {
                    throw;
                } catch (const std::exception& e) {
                    // The module or the toolkit threw on a person's action.
                    result.findings.push_back({"exception", std::string("the action threw: ") + e.what()});
                    threw = true;
                }
            }
            if (!threw) {
                const double before = queue.now();
                settle(&result);
                result.settle = queue.now() - before;
                const std::string trace = trace_.observe(path.steps.empty() ? "" : path.steps.back().command);
                if (!trace.empty()) result.findings.push_back({"keyboard", trace});
            }
        } catch (const std::exception& e) {
            result.lost = explOneLine(e.what());
            return result;
        }
        result.acting = explSeconds(actStart);

        const auto readStart = Clock::now();
        if (::accept(listener_, nullptr, nullptr) >= 0) {
            result.findings.push_back({"request", "a request reached the configured server"});
        }
        const bool hostNow = hostAtRoot();
        if (moduleBefore && hostNow) {
            // The journey ended: its flow must say it is released.
            std::fflush(stdout);
            if (explReadFile(output_).find(": deinit", static_cast<std::size_t>(outputBefore)) == std::string::npos) {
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
            result.known = seen_.count(reading.signature) > 0;
        }
        result.reading = explSeconds(readStart);

        // A state met before was audited then: the same views, states and
        // texts give the same findings.
        if (!threw && !result.known) {
            const auto auditStart = Clock::now();
            said_.str("");
            try {
                runner_->run(command("audit"));
            } catch (const ScriptError&) {
                // The findings are in what it said.
            } catch (const std::exception& e) {
                result.findings.push_back({"exception", std::string("the audit threw: ") + e.what()});
            }
            std::istringstream lines(said_.str());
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
        result.done = true;
        return result;
    }

    // Where the forked process's standard output goes (for its release line).
    void setOutput(fs::path output) { output_ = std::move(output); }

private:
    static Command command(const std::string& line) {
        auto parsed = parseCommand(line);
        if (!parsed) throw ScriptError("not a command: " + line);
        return *parsed;
    }

    bool hostAtRoot() const {
        auto key = ui::Application::shared().keyWindow();
        return key && key->rootViewController() == app_.hostController();
    }

    // The pause after an action; a screen that keeps moving is a finding of
    // the path that led to it (with `result`), and the replay goes on from
    // it as the first run did. Returns the clock time it took.
    double settle(ExplorerResult* result) {
        auto& queue = dispatch::MainQueue::shared();
        const double before = queue.now();
        try {
            runner_->settle();
        } catch (const ScriptError& e) {
            if (result) result->findings.push_back({"moving", explOneLine(e.what())});
        }
        return queue.now() - before;
    }

    // A listener on a loopback port of its own, which the module's servers
    // are pointed at.
    int listen() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            lost_ = std::string("explorer: no loopback listener: ") + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return -1;
        }
        const int port = ntohs(address.sin_port);
        foundation::Bundle::setMainBundlePath(explServerBundle(foundation::Application::homeDirectory(), port));
        const std::string wanted = "127.0.0.1:" + std::to_string(port) + "/";
        if (qev::K::StagingServer::baseURL().find(wanted) == std::string::npos ||
            qev::K::ProductionServer::baseURL().find(wanted) == std::string::npos) {
            lost_ = "explorer: the module's server was fixed before the listener was set: " +
                    qev::K::StagingServer::baseURL();
            ::close(fd);
            return -1;
        }
        return fd;
    }

    HostApplication& app_;
    const ExplorerOptions& options_;
    const std::unordered_set<std::size_t>& seen_;
    fs::path home_, output_;
    int listener_ = -1;
    std::ostringstream said_;
    std::unique_ptr<ScriptRunner> runner_;
    std::string lost_;
    // What the group has replayed.
    std::vector<std::string> ran_, stepsRan_;
    std::size_t prefixRun_ = 0, stepsRun_ = 0;
    bool prefixSettled_ = false;
    double prefixSettle_ = 0;
    std::vector<double> stepSettles_;
    // Where the replayed path's scroll views were before a field took the
    // keyboard.
    ExplorerKeyboardTrace trace_;
};

void explWriteResult(const ExplorerResult& r, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "screen\t" << explOneLine(r.screen) << "\n";
    out << "signature\t" << r.signature << "\n";
    out << "host\t" << (r.hostAtRoot ? 1 : 0) << "\n";
    out << "known\t" << (r.known ? 1 : 0) << "\n";
    if (r.fresh) out << "fresh\n";
    out << "settles\t" << explFixed(r.prefixSettle, 4);
    for (double s : r.stepSettles) out << "\t" << explFixed(s, 4);
    out << "\n";
    out << "settle\t" << explFixed(r.settle, 4) << "\n";
    out << "times\t" << r.acting << "\t" << r.auditing << "\t" << r.reading << "\n";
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
        else if (f[0] == "known") r.known = at(1) == "1";
        else if (f[0] == "settles") {
            r.prefixSettle = std::stod(at(1));
            for (std::size_t i = 2; i < f.size(); ++i) r.stepSettles.push_back(std::stod(f[i]));
        } else if (f[0] == "settle") r.settle = std::stod(at(1));
        else if (f[0] == "times" && f.size() >= 4) {
            r.acting = std::stod(f[1]);
            r.auditing = std::stod(f[2]);
            r.reading = std::stod(f[3]);
        } else if (f[0] == "lost") r.lost = at(1);
        else if (f[0] == "finding") r.findings.push_back({at(1), at(2)});
        else if (f[0] == "action") r.actions.push_back({at(2), at(1)});
        else if (f[0] == "control") r.controls.push_back({at(1), at(2)});
        else if (f[0] == "done") r.done = true;
        else if (f[0] == "fresh") r.fresh = true;
    }
    return r;
}

double explReadSeconds(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    double seconds = 0;
    in >> seconds;
    return in ? seconds : 0;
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

// Whether the process is down to its main thread: the queues' threads are
// ended (they start again with their next work), and a thread that ends
// soon (a library's start-up thread, the journeys' preparation) is waited
// for, half a second at most.
bool explAloneSoon() {
    dispatch::WorkerQueue::endThreads();
    for (int tries = 0; explThreads() != 1 && tries < 250; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return explThreads() == 1;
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
        void* shared = ::mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) throw std::runtime_error(std::string("no shared memory for the job tokens: ") + std::strerror(errno));
        tokens_ = static_cast<sem_t*>(shared);
        ::sem_init(tokens_, 1, static_cast<unsigned>(jobs_));
    }

    ~ExplorerParent() {
        ::sem_destroy(tokens_);
        ::munmap(tokens_, sizeof(sem_t));
    }

    int run(double startup) {
        startup_ = startup;
        started_ = Clock::now();
        std::vector<ExplorerPath> level = starts();
        for (int depth = 0; !level.empty(); ++depth) {
            const auto levelStart = Clock::now();
            if (!explAloneSoon()) {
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

    // A group's process: replays the shared part of its paths and forks
    // each path's last part from it, as many at once as tokens allow.
    struct Running {
        std::size_t first, end;
        Clock::time_point start;
        bool killed = false;
    };

    std::vector<ExplorerResult> runAll(const std::vector<ExplorerPath>& level) {
        std::vector<ExplorerResult> results(level.size());
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (groups.empty() || level[groups.back().first].group != level[i].group) groups.push_back({i, i});
            groups.back().second = i + 1;
        }
        // Tokens run out first; the cap keeps waiting groups from holding
        // too much memory.
        const std::size_t maxGroups = static_cast<std::size_t>(jobs_) * 2;
        std::map<pid_t, Running> running;
        std::size_t next = 0;
        while (next < groups.size() || !running.empty()) {
            while (running.size() < maxGroups && next < groups.size()) {
                const auto [first, end] = groups[next++];
                std::cout.flush();
                std::cerr.flush();
                std::fflush(nullptr);
                const pid_t pid = ::fork();
                if (pid == 0) group(level, first, end);
                if (pid < 0) {
                    for (std::size_t i = first; i < end; ++i) {
                        results[i].lost = std::string("explorer: fork failed: ") + std::strerror(errno);
                    }
                    continue;
                }
                running[pid] = {first, end, Clock::now()};
            }
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, WNOHANG);
            if (pid > 0) {
                auto it = running.find(pid);
                if (it == running.end()) continue;
                const std::string err = explReadFile(groupFile(it->second.first, ".err"));
                replay_ += explReadSeconds(groupFile(it->second.first, ".time"));
                for (std::size_t i = it->second.first; i < it->second.end; ++i) {
                    results[i] = collect(i, status, it->second.killed, err);
                }
                for (const char* extension : {".out", ".err", ".time"}) {
                    std::error_code ec;
                    fs::remove(groupFile(it->second.first, extension), ec);
                }
                running.erase(it);
                continue;
            }
            for (auto& [child, state] : running) {
                const double allowed = options_.timeout * static_cast<double>(state.end - state.first + 1);
                if (!state.killed && explSeconds(state.start) > allowed) {
                    ::kill(-child, SIGKILL);
                    ::kill(child, SIGKILL);
                    state.killed = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A process killed while it held a token took it along.
        ::sem_destroy(tokens_);
        ::sem_init(tokens_, 1, static_cast<unsigned>(jobs_));
        std::vector<ExplorerPath> fresh;
        std::vector<std::size_t> where;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (!results[i].fresh) continue;
            fresh.push_back(level[i]);
            fresh.back().solo = true;
            fresh.back().group = ++groups_;
            where.push_back(i);
        }
        if (!fresh.empty()) {
            solos_ += fresh.size();
            auto again = runAll(fresh);
            for (std::size_t k = 0; k < where.size(); ++k) results[where[k]] = std::move(again[k]);
        }
        return results;
    }

    fs::path pathFile(std::size_t index, const char* extension) const {
        return work_ / ("p" + std::to_string(index) + extension);
    }
    fs::path groupFile(std::size_t first, const char* extension) const {
        return work_ / ("g" + std::to_string(first) + extension);
    }

    [[noreturn]] void group(const std::vector<ExplorerPath>& level, std::size_t first, std::size_t end) {
        ::setpgid(0, 0);
        if (level[first].solo) solo(level[first], first);
        std::FILE* out = std::freopen(groupFile(first, ".out").c_str(), "w", stdout);
        std::FILE* err = std::freopen(groupFile(first, ".err").c_str(), "w", stderr);
        if (!out || !err) ::_exit(3);
        double replay = 0;
        std::map<pid_t, std::pair<std::size_t, Clock::time_point>> paths;
        const auto reap = [&](bool block) {
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, block ? 0 : WNOHANG);
            if (pid <= 0) return false;
            auto it = paths.find(pid);
            if (it == paths.end()) return true;
            std::ofstream(pathFile(it->second.first, ".status"), std::ios::binary)
                << status << "\t" << explSeconds(it->second.second) << "\n";
            paths.erase(it);
            ::sem_post(tokens_);
            return true;
        };
        const auto token = [&]() {
            while (::sem_trywait(tokens_) != 0) {
                if (!reap(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        const auto lost = [&](std::size_t i, const std::string& why) {
            ExplorerResult r;
            r.lost = why;
            explWriteResult(r, pathFile(i, ".rec"));
            std::ofstream(pathFile(i, ".status"), std::ios::binary) << 0 << "\t" << 0 << "\n";
        };
        try {
            ExplorerChild host(app_, options_, allowed_, seen_);
            for (std::size_t i = first; i < end; ++i) {
                token();
                const auto replayStart = Clock::now();
                try {
                    host.advance(level[i]);
                } catch (const std::exception& e) {
                    replay += explSeconds(replayStart);
                    ::sem_post(tokens_);
                    for (; i < end; ++i) lost(i, e.what());
                    break;
                }
                replay += explSeconds(replayStart);
                // Forking beside another thread would copy a half state.
                if (!explAloneSoon()) {
                    ::sem_post(tokens_);
                    for (; i < end; ++i) {
                        ExplorerResult r;
                        r.fresh = true;
                        explWriteResult(r, pathFile(i, ".rec"));
                        std::ofstream(pathFile(i, ".status"), std::ios::binary) << 0 << "\t" << 0 << "\n";
                    }
                    break;
                }
                std::cout.flush();
                std::cerr.flush();
                std::fflush(nullptr);
                const pid_t pid = ::fork();
                if (pid == 0) {
                    std::FILE* pathOut = std::freopen(pathFile(i, ".out").c_str(), "w", stdout);
                    std::FILE* pathErr = std::freopen(pathFile(i, ".err").c_str(), "w", stderr);
                    if (!pathOut || !pathErr) ::_exit(3);
                    ::alarm(static_cast<unsigned>(std::ceil(options_.timeout)));
                    host.setOutput(pathFile(i, ".out"));
                    explWriteResult(host.finish(level[i]), pathFile(i, ".rec"));
                    std::fflush(nullptr);
                    ::_exit(0);
                }
                if (pid < 0) {
                    ::sem_post(tokens_);
                    lost(i, std::string("explorer: fork failed: ") + std::strerror(errno));
                    continue;
                }
                paths[pid] = {i, Clock::now()};
            }
            // The paths share the group's home: it goes once they end.
            while (!paths.empty() && reap(true)) {
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "explorer group: %s\n", e.what());
        }
        while (!paths.empty() && reap(true)) {
        }
        std::ofstream(groupFile(first, ".time"), std::ios::binary) << replay << "\n";
        std::fflush(nullptr);
        ::_exit(0);
    }

    // A solo path: replayed and finished in this process.
    [[noreturn]] void solo(const ExplorerPath& path, std::size_t index) {
        std::FILE* out = std::freopen(pathFile(index, ".out").c_str(), "w", stdout);
        std::FILE* err = std::freopen(pathFile(index, ".err").c_str(), "w", stderr);
        if (!out || !err) ::_exit(3);
        const auto start = Clock::now();
        ExplorerResult r;
        double replay = 0;
        {
            ExplorerChild host(app_, options_, allowed_, seen_);
            host.setOutput(pathFile(index, ".out"));
            try {
                host.advance(path);
                replay = explSeconds(start);
                r = host.finish(path);
            } catch (const std::exception& e) {
                r.lost = explOneLine(e.what());
            }
        }
        explWriteResult(r, pathFile(index, ".rec"));
        std::ofstream(groupFile(index, ".time"), std::ios::binary) << replay << "\n";
        std::ofstream(pathFile(index, ".status"), std::ios::binary) << 0 << "\t" << explSeconds(start) - replay << "\n";
        std::fflush(nullptr);
        ::_exit(0);
    }

    ExplorerResult collect(std::size_t index, int groupStatus, bool killed, const std::string& groupErr) {
        ExplorerResult r = explReadResult(pathFile(index, ".rec"));
        const std::string statusText = explReadFile(pathFile(index, ".status"));
        const std::string out = explReadFile(pathFile(index, ".out"));
        const std::string err = explReadFile(pathFile(index, ".err"));
        if (statusText.empty()) {
            // The group's process died before this path's part ran or ended.
            if (killed) {
                r.findings.push_back({"hang", "the path's group took more than its time"});
            } else {
                explJudgeStreams(r, groupStatus, out, groupErr + err);
                if (r.findings.empty()) r.lost = "explorer: the group's process ended before this path ran";
            }
        } else {
            const auto fields = explFields(statusText);
            const int status = std::stoi(fields[0]);
            r.wall = fields.size() > 1 ? std::stod(fields[1]) : 0;
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
                r.findings.push_back({"hang", "the path took more than " + explFixed(options_.timeout, 0) + " s"});
            } else {
                explJudgeStreams(r, status, out, err);
            }
        }
        for (const char* extension : {".out", ".err", ".rec", ".status"}) {
            std::error_code ec;
            fs::remove(pathFile(index, extension), ec);
        }
        return r;
    }

    // Takes a path's result: its findings, coverage, and the paths one
    // action longer when its state is new. True for a new state.
    bool take(const ExplorerPath& path, ExplorerResult& r, std::vector<ExplorerPath>& next) {
        ++paths_;
        acting_ += r.acting;
        auditing_ += r.auditing;
        reading_ += r.reading;
        wall_ += r.wall;
        if (!path.lastControl.empty()) actedOn_.insert(path.lastScreen + "\t" + path.lastControl);
        if (path.actions() > 0) ++actionsTried_;
        for (const auto& f : r.findings) fault(path, r, f);
        if (!r.lost.empty()) {
            lost_.push_back(path.origin + ", " + path.language + " " + path.style + ", " + std::to_string(path.actions()) +
                            " action(s): " + r.lost + "\n" + indent(script(path, r)));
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
        base.group = ++groups_;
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

    static std::string indent(const std::string& text) {
        std::string out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out += "    " + line + "\n";
        return out;
    }

    // The script that reproduces the path's state with qev-host: its lines,
    // each followed by the clock time the replay's settle took.
    std::string script(const ExplorerPath& path, const ExplorerResult& r) const {
        std::string text;
        for (const auto& line : path.prefix) text += line + "\n";
        const auto wait = [&text](double seconds) {
            if (seconds > 0.001) text += "wait " + explWait(seconds) + "\n";
        };
        wait(path.steps.empty() ? r.settle : r.prefixSettle);
        for (std::size_t i = 0; i < path.steps.size(); ++i) {
            text += path.steps[i].command + "\n";
            const bool last = i + 1 == path.steps.size();
            wait(last ? r.settle : (i < r.stepSettles.size() ? r.stepSettles[i] : 0));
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
             << script(path, r);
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
        // Process time: each group replays its shared part once; each path
        // then acts and settles, is read, and audited when its state is new.
        const double processes = replay_ + wall_;
        const double overhead = std::max(0.0, wall_ - acting_ - auditing_ - reading_);
        const auto share = [&](double part) {
            return explFixed(part, 1) + " s (" + explFixed(100 * part / std::max(processes, 1e-9), 0) + "%)";
        };
        os << "time: startup " << explFixed(startup_, 2) << " s once; " << explFixed(processes, 1)
           << " s in the processes: replaying the groups' shared steps " << share(replay_) << ", the last action and its settle "
           << share(acting_) << ", audit " << share(auditing_) << ", reading the screen " << share(reading_)
           << ", fork, exit and waiting for a token " << share(overhead) << "\n";
        if (solos_ > 0) {
            os << "      " << solos_ << " path(s) replayed whole in a process of their own: a queue's worker thread "
               << "lived where they would have forked\n";
        }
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
    double replay_ = 0, acting_ = 0, auditing_ = 0, reading_ = 0, wall_ = 0;
    std::size_t groups_ = 0, solos_ = 0;
    // Job tokens shared by every process: a group takes one to replay and
    // hands it to the path it forks, and gets it back when that path ends.
    sem_t* tokens_ = nullptr;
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
