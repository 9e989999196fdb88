/*
 * Runs one level of paths in a tree of processes and brings back a result for each. The parent
 * forks one process per group; it replays what the group's paths share and forks a further process
 * for each path's last part, so that part starts from the replayed state without a new replay.
 * Results travel as files in the work folder: a record, a wait status and the printed output per
 * path, an error text and a replay time per group. A semaphore in shared memory limits how much
 * work runs at once across groups. Where a replay leaves a second thread alive, the path is run
 * again solo, in one process without that inner fork.
 */
#include "ExplorerProcesses.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Command.h"
#include "Define/K.h"
#include "ExplorerJudges.h"
#include "ExplorerKeyboardTrace.h"
#include "ExplorerScreen.h"
#include "ExplorerText.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"
#include "foundation/Application.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/testing/Driver.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using ProcessClock = std::chrono::steady_clock;

double processSeconds(ProcessClock::time_point from, ProcessClock::time_point to = ProcessClock::now()) {
    return std::chrono::duration<double>(to - from).count();
}

// The host's Info.plist with the servers pointed at `port` on the loopback
// address, as the module's tests point them.
fs::path processServerBundle(const fs::path& home, int port) {
    // Starts from the current main bundle's dictionary, so every other entry stays what the host
    // had.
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
class ExplorerReplay {
public:
    ExplorerReplay(HostApplication& app, const ExplorerOptions& options, const ui::testing::AuditAllowList& allowed,
                   const std::unordered_set<std::size_t>& seen)
        : app_(app), options_(options), seen_(seen) {
        // A home and a server of its own: no group sees another's defaults.
        home_ = app_.homeDirectory() / ("group-" + std::to_string(::getpid()));
        // The order matters: the home is set before the defaults are reset, and listen() writes
        // its bundle under the home directory in force. The folder is named by process id, so
        // groups running side by side have different ones.
        fs::create_directories(home_);
        foundation::Application::setHomeDirectory(home_);
        foundation::UserDefaults::resetStandard();
        listener_ = listen();
        // The runner prints into said_, which finish() later reads the audit's lines from.
        runner_ = std::make_unique<ScriptRunner>(app_, said_);
        runner_->setAllowList(allowed);
        runner_->addTypedTexts(ExplorerSamples::all());
    }

    ~ExplorerReplay() {
        // Runs in the process that built the replay. A path's forked process leaves by _exit and
        // skips it, so it cannot remove the home while its siblings still use it.
        if (listener_ >= 0) ::close(listener_);
        std::error_code ec;
        fs::remove_all(home_, ec);
    }

    // Brings the host to the state `path`'s last part starts from; throws
    // when a line cannot run (the path lost its way).
    void advance(const ExplorerPath& path) {
        // A failure sticks: once a line could not run, or the constructor found no listener, each
        // later call throws the same message.
        if (!lost_.empty()) throw ScriptError(lost_);
        try {
            const std::size_t prefix = path.prefix.size();
            // The last step is left for finish(). For the steps launch, tap A and tap B this is 2,
            // so launch and tap A are replayed here.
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
            // Done once, ahead of the first step, and it gives the trace its first state. A path
            // without steps skips this, as finish() settles its prefix.
            if (!path.steps.empty() && !prefixSettled_) {
                prefixSettle_ = settle(nullptr);
                prefixSettled_ = true;
                trace_.observe("");
            }
            for (; stepsRun_ < steps; ++stepsRun_) {
                runner_->run(command(path.steps[stepsRun_].command));
                stepSettles_.push_back(settle(nullptr));
                // What the trace finds here is dropped, and so is a moving screen in the settle
                // above: the shorter path that ended at this step had both judged in its own
                // finish(). The call is still needed to carry the keyboard's state forward.
                trace_.observe(path.steps[stepsRun_].command);
                stepsRan_.push_back(path.steps[stepsRun_].command);
            }
        } catch (const std::exception& e) {
            lost_ = explorerOneLine(e.what());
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
            // The listener does not block, so accept fails as soon as no connection is waiting,
            // and that ends the loop.
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) break;
            ::close(connection);
        }
        auto& queue = dispatch::MainQueue::shared();
        const auto actStart = ProcessClock::now();
        bool moduleBefore = false;
        std::uintmax_t outputBefore = 0;
        bool threw = false;
        try {
            if (!path.steps.empty()) {
                // Where the path stood before its last step; the release check below needs to know
                // that it was away from the host's screen.
                moduleBefore = !hostAtRoot();
                std::fflush(stdout);
                std::error_code ec;
                // Flushed first, so the size covers everything printed so far. It matters most for
                // a solo path, whose whole replay printed into this same file.
                outputBefore = fs::file_size(output_, ec);
                try {
                    runner_->run(command(path.steps.back().command));
                } catch (const ui::testing::DriverError&) {
                    // Errors of the script or the driver mean that the path could not be followed,
                    // so they pass to the outer handler and make it lost. They have to be caught
                    // ahead of std::exception, which counts as a finding instead.
                    throw;
                } catch (const ScriptError&) {
                    throw;
                } catch (const std::exception& e) {
                    // The module or the toolkit threw on a person's action.
                    result.findings.push_back({"exception", std::string("the action threw: ") + e.what()});
                    // After a throw the screen is neither settled, read nor audited, yet the
                    // result still ends as done, so its exception is not also taken for a crash.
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
            result.lost = explorerOneLine(e.what());
            return result;
        }
        result.acting = processSeconds(actStart);

        const auto readStart = ProcessClock::now();
        // The kernel completes a connection without the host accepting it, so a request made
        // during the last part can still be seen here afterwards.
        if (::accept(listener_, nullptr, nullptr) >= 0) {
            result.findings.push_back({"request", "a request reached the configured server"});
        }
        const bool hostNow = hostAtRoot();
        if (moduleBefore && hostNow) {
            // The journey ended: its flow must say it is released.
            std::fflush(stdout);
            // Searches only what was printed after the mark taken before the action, so a journey
            // released earlier in the replay does not count for this one.
            if (explorerReadFile(output_).find(": deinit", static_cast<std::size_t>(outputBefore)) == std::string::npos) {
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
            // seen_ is as it was when the level began. Two paths of one level that reach the same
            // new state are therefore both audited, and the parent keeps the first.
            result.known = seen_.count(reading.signature) > 0;
        }
        result.reading = processSeconds(readStart);

        // A state met before was audited then: the same views, states and
        // texts give the same findings.
        if (!threw && !result.known) {
            const auto auditStart = ProcessClock::now();
            // Drops what the replay and the last step said, so only the audit's own lines are read
            // as findings.
            said_.str("");
            try {
                runner_->run(command("audit"));
            } catch (const ScriptError&) {
                // The findings are in what it said.
            } catch (const std::exception& e) {
                result.findings.push_back({"exception", std::string("the audit threw: ") + e.what()});
            }
            for (auto& finding : explorerAuditFindings(said_.str())) result.findings.push_back(std::move(finding));
            result.auditing = processSeconds(auditStart);
        }
        result.done = true;
        return result;
    }

    // Where the forked process's standard output goes (for its release line).
    void setOutput(fs::path output) { output_ = std::move(output); }

private:
    static Command command(const std::string& line) {
        auto parsed = parseCommand(line);
        // parseCommand gives nothing for a line that holds no command; a path's line must hold
        // one.
        if (!parsed) throw ScriptError("not a command: " + line);
        return *parsed;
    }

    bool hostAtRoot() const {
        // Without a key window the answer is false.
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
            if (result) result->findings.push_back({"moving", explorerOneLine(e.what())});
        }
        return queue.now() - before;
    }

    // A listener on a loopback port of its own, which the module's servers
    // are pointed at.
    int listen() {
        // The port is left at 0, so the system picks a free one and getsockname reads it back.
        // SOCK_NONBLOCK is what lets finish() poll for connections instead of waiting for one.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // The message is built before close, which could change errno.
            lost_ = std::string("explorer: no loopback listener: ") + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return -1;
        }
        const int port = ntohs(address.sin_port);
        foundation::Bundle::setMainBundlePath(processServerBundle(foundation::Application::homeDirectory(), port));
        // The closing slash keeps port 4000 from matching an address on port 40001. If either base
        // URL does not carry this port, the replay is refused, since its requests would not reach
        // the listener.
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
    // Counts of the lines run, in step with ran_ and stepsRan_, which keep their text for the
    // check in advance().
    std::size_t prefixRun_ = 0, stepsRun_ = 0;
    bool prefixSettled_ = false;
    double prefixSettle_ = 0;
    std::vector<double> stepSettles_;
    // Where the replayed path's scroll views were before a field took the
    // keyboard.
    ExplorerKeyboardTrace trace_;
};

// Writes one tagged line per item with tabs between the fields, for readProcessResult to read in
// the parent. Free text goes through explorerOneLine because a line break inside it would end the
// item.
void writeProcessResult(const ExplorerResult& r, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "screen\t" << explorerOneLine(r.screen) << "\n";
    out << "signature\t" << r.signature << "\n";
    out << "host\t" << (r.hostAtRoot ? 1 : 0) << "\n";
    out << "known\t" << (r.known ? 1 : 0) << "\n";
    if (r.fresh) out << "fresh\n";
    out << "settles\t" << explorerFixed(r.prefixSettle, 4);
    for (double s : r.stepSettles) out << "\t" << explorerFixed(s, 4);
    out << "\n";
    out << "settle\t" << explorerFixed(r.settle, 4) << "\n";
    out << "times\t" << r.acting << "\t" << r.auditing << "\t" << r.reading << "\n";
    if (!r.lost.empty()) out << "lost\t" << explorerOneLine(r.lost) << "\n";
    for (const auto& f : r.findings) out << "finding\t" << f.judge << "\t" << explorerOneLine(f.message) << "\n";
    // The control goes first and the command second; the reader swaps them back into the order
    // ExplorerAction is filled in.
    for (const auto& a : r.actions) out << "action\t" << explorerOneLine(a.control) << "\t" << explorerOneLine(a.command) << "\n";
    for (const auto& c : r.controls) out << "control\t" << explorerOneLine(c.name) << "\t" << explorerOneLine(c.unreachable) << "\n";
    // Written last, so the record of a process that died while writing reads back as not done.
    if (r.done) out << "done\n";
}

std::vector<std::string> processFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // At the last field tab is npos, and the oversized count makes substr take the rest. An
        // empty line still gives one empty field, so callers can read the first field unchecked.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

ExplorerResult readProcessResult(const fs::path& file) {
    // A file that is not there leaves this as it stands, neither done nor lost, which
    // judgeExplorerProcess reports as a crash if the process otherwise ended normally.
    ExplorerResult r;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const auto f = processFields(line);
        // A field that is missing reads as empty text.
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

double readProcessSeconds(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    double seconds = 0;
    in >> seconds;
    // A group killed before it wrote its time counts as 0.
    return in ? seconds : 0;
}


}  // namespace

std::size_t ExplorerProcesses::threads() {
    std::size_t count = 0;
    // The kernel lists one entry per thread here. If the folder cannot be opened the count stays
    // 0, which aloneSoon() does not accept as being alone.
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') ++count;
        }
        ::closedir(dir);
    }
    return count;
}

bool ExplorerProcesses::aloneSoon() {
    dispatch::WorkerQueue::endThreads();
    // An ended thread can stay listed for a moment, so this waits up to 250 times 2 ms, half a
    // second, before giving up.
    for (int tries = 0; threads() != 1 && tries < 250; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return threads() == 1;
}

ExplorerProcesses::ExplorerProcesses(const ExplorerOptions& options, HostApplication& app,
                                     const ui::testing::AuditAllowList& allowed,
                                     const std::unordered_set<std::size_t>& seen, fs::path work)
    : options_(options), app_(app), allowed_(allowed), seen_(seen), work_(std::move(work)) {
    // hardware_concurrency may return 0 when the number is unknown; the max makes that one job.
    jobs_ = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    fs::create_directories(work_);
    // The semaphore has to lie in a shared mapping: ordinary memory is copied by fork, and each
    // process would then count tokens of its own.
    void* shared = ::mmap(nullptr, sizeof(sem_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error(std::string("no shared memory for the job tokens: ") + std::strerror(errno));
    tokens_ = static_cast<sem_t*>(shared);
    ::sem_init(tokens_, 1, static_cast<unsigned>(jobs_));
}

ExplorerProcesses::~ExplorerProcesses() {
    ::sem_destroy(tokens_);
    ::munmap(tokens_, sizeof(sem_t));
}

// A group's process, as the parent follows it.
struct ExplorerProcesses::Running {
    // The group's paths as a half-open range of indexes into the level.
    std::size_t first, end;
    ProcessClock::time_point start;
    // Set when the time limit struck, so the kill is sent once and collect() can tell a hang from
    // a crash.
    bool killed = false;
};

std::vector<ExplorerResult> ExplorerProcesses::run(const std::vector<ExplorerPath>& level) {
    std::vector<ExplorerResult> results(level.size());
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t i = 0; i < level.size(); ++i) {
        // Only neighbours with the same group number are joined, and a solo path stands alone.
        // Group numbers 7, 7, 8 give the ranges 0 to 2 and 2 to 3, each without its end.
        if (groups.empty() || level[i].solo || level[groups.back().first].group != level[i].group) groups.push_back({i, i});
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
            // Text still in a buffer would be copied by the fork and could be written twice, once
            // by each process.
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            // Does not return: group() and solo() both end in _exit, so only the parent goes on
            // with this loop.
            if (pid == 0) group(level, first, end);
            if (pid < 0) {
                for (std::size_t i = first; i < end; ++i) {
                    results[i].lost = std::string("explorer: fork failed: ") + std::strerror(errno);
                }
                continue;
            }
            running[pid] = {first, end, ProcessClock::now()};
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            auto it = running.find(pid);
            if (it == running.end()) continue;
            // Read once for the whole group and handed to each path, as it may explain why a path
            // never got to run.
            const std::string err = explorerReadFile(groupFile(it->second.first, ".err"));
            replay_ += readProcessSeconds(groupFile(it->second.first, ".time"));
            for (std::size_t i = it->second.first; i < it->second.end; ++i) {
                results[i] = collect(i, status, it->second.killed, err);
            }
            // Removed because the names are made from indexes, which the next level uses again.
            for (const char* extension : {".out", ".err", ".time"}) {
                std::error_code ec;
                fs::remove(groupFile(it->second.first, extension), ec);
            }
            running.erase(it);
            continue;
        }
        for (auto& [child, state] : running) {
            // One share of time per path and one more for the replay: with 300 s and 4 paths the
            // group may take 1500 s. The clock runs from the fork, so waiting for tokens counts
            // too.
            const double allowed = options_.timeout * static_cast<double>(state.end - state.first + 1);
            // A negative id signals the process group that group() opens with setpgid, which takes
            // in the paths it forked. The second signal covers a child that has not yet got that
            // far.
            if (!state.killed && processSeconds(state.start) > allowed) {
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
        // A fresh path was not run at all, as its group could not fork. Whatever collect() judged
        // from its empty record is overwritten by the solo result below.
        if (!results[i].fresh) continue;
        fresh.push_back(level[i]);
        fresh.back().solo = true;
        where.push_back(i);
    }
    if (!fresh.empty()) {
        solos_ += fresh.size();
        // This recursion goes one level deep, because solo() does not mark a result fresh. Its
        // file names start from index 0 again, which works because collect() has already removed
        // the first round's files.
        auto again = run(fresh);
        for (std::size_t k = 0; k < where.size(); ++k) results[where[k]] = std::move(again[k]);
    }
    return results;
}

fs::path ExplorerProcesses::pathFile(std::size_t index, const char* extension) const {
    return work_ / ("p" + std::to_string(index) + extension);
}
fs::path ExplorerProcesses::groupFile(std::size_t first, const char* extension) const {
    return work_ / ("g" + std::to_string(first) + extension);
}

// A group's process: replays the shared part of its paths and forks each
// path's last part from it, as many at once as tokens allow.
void ExplorerProcesses::group(const std::vector<ExplorerPath>& level, std::size_t first, std::size_t end) {
    ::setpgid(0, 0);
    // Ends the process, so nothing below runs for a solo path.
    if (level[first].solo) solo(level[first], first);
    std::FILE* out = std::freopen(groupFile(first, ".out").c_str(), "w", stdout);
    std::FILE* err = std::freopen(groupFile(first, ".err").c_str(), "w", stderr);
    if (!out || !err) ::_exit(3);
    double replay = 0;
    std::map<pid_t, std::pair<std::size_t, ProcessClock::time_point>> paths;
    // Takes in one ended path, records how it ended and gives back the token it ran under. Returns
    // false when no child was there to take, which ends the waiting loops below.
    const auto reap = [&](bool block) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, block ? 0 : WNOHANG);
        if (pid <= 0) return false;
        auto it = paths.find(pid);
        if (it == paths.end()) return true;
        // Written by the group once the path is over, so a missing status file tells collect()
        // that the path did not get to its end.
        std::ofstream(pathFile(it->second.first, ".status"), std::ios::binary)
            << status << "\t" << processSeconds(it->second.second) << "\n";
        paths.erase(it);
        ::sem_post(tokens_);
        return true;
    };
    const auto token = [&]() {
        // Has to keep reaping while it waits, because a token comes back only through reap(). With
        // one job, the first path holds the only token, and the group would otherwise wait for
        // ever to start its second.
        while (::sem_trywait(tokens_) != 0) {
            if (!reap(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    // Leaves the files a finished path would leave, with status 0, so collect() takes the usual
    // way and the judges add no crash to a lost path.
    const auto lost = [&](std::size_t i, const std::string& why) {
        ExplorerResult r;
        r.lost = why;
        writeProcessResult(r, pathFile(i, ".rec"));
        std::ofstream(pathFile(i, ".status"), std::ios::binary) << 0 << "\t" << 0 << "\n";
    };
    try {
        ExplorerReplay host(app_, options_, allowed_, seen_);
        for (std::size_t i = first; i < end; ++i) {
            // One token covers the replay and then passes to the path forked from it. If no path
            // is forked, it is given back on the spot.
            token();
            const auto replayStart = ProcessClock::now();
            try {
                host.advance(level[i]);
            } catch (const std::exception& e) {
                replay += processSeconds(replayStart);
                ::sem_post(tokens_);
                // The remaining paths build on the same replay and would fail alike. The loop uses
                // the outer i on purpose, so none of them is visited again.
                for (; i < end; ++i) lost(i, e.what());
                break;
            }
            replay += processSeconds(replayStart);
            // Forking beside another thread would copy a half state.
            if (!aloneSoon()) {
                ::sem_post(tokens_);
                // The record says only fresh, which makes run() replay these paths solo. Paths
                // already forked from this group go on and keep their results.
                for (; i < end; ++i) {
                    ExplorerResult r;
                    r.fresh = true;
                    writeProcessResult(r, pathFile(i, ".rec"));
                    std::ofstream(pathFile(i, ".status"), std::ios::binary) << 0 << "\t" << 0 << "\n";
                }
                break;
            }
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Each path gets its own files, so the judges read only what its last part
                // printed.
                std::FILE* pathOut = std::freopen(pathFile(i, ".out").c_str(), "w", stdout);
                std::FILE* pathErr = std::freopen(pathFile(i, ".err").c_str(), "w", stderr);
                if (!pathOut || !pathErr) ::_exit(3);
                ::alarm(static_cast<unsigned>(std::ceil(options_.timeout)));
                host.setOutput(pathFile(i, ".out"));
                // The alarm set above ends the process with SIGALRM if this takes too long;
                // collect() knows that signal as a hang.
                writeProcessResult(host.finish(level[i]), pathFile(i, ".rec"));
                // _exit does not flush the C streams, and the release and typed text judges need
                // the last lines.
                std::fflush(nullptr);
                ::_exit(0);
            }
            if (pid < 0) {
                ::sem_post(tokens_);
                lost(i, std::string("explorer: fork failed: ") + std::strerror(errno));
                continue;
            }
            paths[pid] = {i, ProcessClock::now()};
        }
        // The paths share the group's home: it goes once they end.
        while (!paths.empty() && reap(true)) {
        }
    } catch (const std::exception& e) {
        // Standard error already goes to the group's file, so this message reaches collect() with
        // the text of the other errors.
        std::fprintf(stderr, "explorer group: %s\n", e.what());
    }
    // Waits for paths still running when an exception left the block above; otherwise there are
    // none by now.
    while (!paths.empty() && reap(true)) {
    }
    std::ofstream(groupFile(first, ".time"), std::ios::binary) << replay << "\n";
    std::fflush(nullptr);
    ::_exit(0);
}

// A solo path: replayed and finished in this process.
void ExplorerProcesses::solo(const ExplorerPath& path, std::size_t index) {
    std::FILE* out = std::freopen(pathFile(index, ".out").c_str(), "w", stdout);
    std::FILE* err = std::freopen(pathFile(index, ".err").c_str(), "w", stderr);
    if (!out || !err) ::_exit(3);
    const auto start = ProcessClock::now();
    ExplorerResult r;
    double replay = 0;
    {
        // The inner block makes the replay's destructor run and remove the home, which the _exit
        // at the end would skip.
        ExplorerReplay host(app_, options_, allowed_, seen_);
        host.setOutput(pathFile(index, ".out"));
        try {
            host.advance(path);
            replay = processSeconds(start);
            r = host.finish(path);
        } catch (const std::exception& e) {
            r.lost = explorerOneLine(e.what());
        }
    }
    writeProcessResult(r, pathFile(index, ".rec"));
    std::ofstream(groupFile(index, ".time"), std::ios::binary) << replay << "\n";
    // Written by the path itself, so the status is simply 0. If it dies earlier the file is
    // missing, and collect() judges the real status the parent got. No alarm is set here: the
    // limit is the one in run(), which for a single path is twice the timeout.
    std::ofstream(pathFile(index, ".status"), std::ios::binary) << 0 << "\t" << processSeconds(start) - replay << "\n";
    std::fflush(nullptr);
    ::_exit(0);
}

// Puts together the record, the status and the output of one path. With a status file the path is
// judged on its own end, without one on the end of its group.
ExplorerResult ExplorerProcesses::collect(std::size_t index, int groupStatus, bool killed, const std::string& groupErr) {
    ExplorerResult r = readProcessResult(pathFile(index, ".rec"));
    const std::string statusText = explorerReadFile(pathFile(index, ".status"));
    const std::string out = explorerReadFile(pathFile(index, ".out"));
    const std::string err = explorerReadFile(pathFile(index, ".err"));
    if (statusText.empty()) {
        // The group's process died before this path's part ran or ended.
        if (killed) {
            // The signal came from run() itself, so it is reported as a hang and not judged as a
            // crash.
            r.findings.push_back({"hang", "the path's group took more than its time"});
        } else {
            // The group's error text goes first, because a path that never started has none of its
            // own.
            judgeExplorerProcess(r, groupStatus, out, groupErr + err);
            if (r.findings.empty()) r.lost = "explorer: the group's process ended before this path ran";
        }
    } else {
        const auto fields = processFields(statusText);
        const int status = std::stoi(fields[0]);
        r.wall = fields.size() > 1 ? std::stod(fields[1]) : 0;
        // Comes before the general judge, which would report the alarm's signal as a crash.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
            r.findings.push_back({"hang", "the path took more than " + explorerFixed(options_.timeout, 0) + " s"});
        } else {
            judgeExplorerProcess(r, status, out, err);
        }
    }
    for (const char* extension : {".out", ".err", ".rec", ".status"}) {
        std::error_code ec;
        // The next level uses the same indexes, and a record left behind could be read as the
        // result of another path.
        fs::remove(pathFile(index, extension), ec);
    }
    return r;
}

}  // namespace host
