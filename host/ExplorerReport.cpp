/*
 * Gathers the outcome of explored paths into totals, tables of screens and controls, and a list of
 * distinct findings, then turns them into a text report and a markdown list. Results come in two
 * ways: path() adds a run's times, tried action and findings, while state() adds a state's screen
 * and controls. A finding is reduced to a key, and the first one with that key gets a script on
 * disk at once. write() changes none of this, so it covers just what was added before it.
 */
#include "ExplorerReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ExplorerText.h"

namespace host {

namespace {

std::string reportIndent(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += "    " + line + "\n";
    return out;
}

}  // namespace

// Empties the folder of scripts, since numbering starts again at 001 and old files would mix with
// new ones.
ExplorerReport::ExplorerReport(std::filesystem::path out) : out_(std::move(out)) {
    std::filesystem::remove_all(out_ / "findings");
    std::filesystem::create_directories(out_ / "findings");
}

void ExplorerReport::path(const ExplorerPath& path, const ExplorerResult& r) {
    ++paths_;
    acting_ += r.acting;
    auditing_ += r.auditing;
    reading_ += r.reading;
    wall_ += r.wall;
    // The screen here is the one the action was made on, not the one it led to. The key must be
    // built just as in state(), or write() would list a tried control as never acted on.
    if (!path.lastControl.empty()) actedOn_.insert(path.lastScreen + "\t" + path.lastControl);
    if (path.actions() > 0) ++actionsTried_;
    for (const auto& f : r.findings) fault(path, r, f);
    if (!r.lost.empty()) {
        lost_.push_back(path.origin + ", " + path.language + " " + path.style + ", " + std::to_string(path.actions()) +
                        " action(s): " + r.lost + "\n" + reportIndent(script(path, r)));
    }
}

void ExplorerReport::state(const ExplorerResult& r, bool acted) {
    ++states_;
    auto& screen = screens_[r.screen];
    ++screen.states;
    if (acted) screen.acted = true;
    for (const auto& c : r.controls) {
        // A new entry starts empty and takes the first reason. Later only a concrete unreachable
        // reason replaces it, so "not tried (depth bound)" can give way to such a reason but never
        // comes back.
        auto& why = controls_[r.screen + "\t" + c.name];
        if (why.empty() || !c.unreachable.empty()) why = c.unreachable.empty() ? "not tried (depth bound)" : c.unreachable;
    }
}

std::string ExplorerReport::script(const ExplorerPath& path, const ExplorerResult& r) {
    std::string text;
    for (const auto& line : path.prefix) text += line + "\n";
    const auto wait = [&text](double seconds) {
        if (seconds > 0.001) text += "wait " + explorerWait(seconds) + "\n";
    };
    // The wait before the first step is the prefix's own settle; with no steps, the final settle
    // belongs here instead. Two steps give: prefix, prefixSettle, step 0, stepSettles[0], step 1,
    // settle. A missing step settle counts as 0, which writes no wait line.
    wait(path.steps.empty() ? r.settle : r.prefixSettle);
    for (std::size_t i = 0; i < path.steps.size(); ++i) {
        text += path.steps[i].command + "\n";
        const bool last = i + 1 == path.steps.size();
        wait(last ? r.settle : (i < r.stepSettles.size() ? r.stepSettles[i] : 0));
    }
    return text;
}

// Makes messages that differ only in quoted text or numbers share a key. Quoted text is dropped
// but its quotes stay, and a run of digits and dots becomes one '#': label "Save" is 12.5 px gives
// label "" is # px. A quote after a backslash does not open or close a quotation.
std::string ExplorerReport::faultKey(const std::string& judge, const std::string& screen, const std::string& message) {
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

void ExplorerReport::fault(const ExplorerPath& path, const ExplorerResult& r, const ExplorerFinding& f) {
    const std::string screen = r.screen.empty() ? path.lastScreen : r.screen;
    const std::string key = faultKey(f.judge, screen, f.message);
    const std::string configuration = path.language + " " + path.style;
    auto found = faultIndex_.find(key);
    // A repeat adds only its configuration; message and script stay those of the first path, so
    // shorter paths have to be passed in first.
    if (found != faultIndex_.end()) {
        faults_[found->second].configurations.insert(configuration);
        return;
    }
    Fault fault{f.judge, f.message, screen, {configuration}, {}};
    std::string slug = screen + "-" + f.judge;
    // Audit findings are named by the message up to its first colon, or by all of it when there is
    // none.
    if (f.judge == "audit") slug = screen + "-" + f.message.substr(0, f.message.find(':'));
    for (char& c : slug) {
        // The cast matters: isalnum is undefined for negative char values, which bytes outside
        // ASCII may have.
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
    // The size before push_back is the new entry's index. An index stays valid when the vector
    // grows, as a pointer would not.
    faultIndex_[key] = faults_.size();
    faults_.push_back(std::move(fault));
}

void ExplorerReport::write(const Times& times) const {
    const double total = times.total;
    std::ostringstream os;
    os << "explore: " << states_ << " states, " << paths_ << " paths run (" << actionsTried_ << " actions tried), "
       << faults_.size() << " distinct finding(s), " << lost_.size() << " path(s) lost\n";
    os << "rate: " << explorerFixed(states_ / std::max(total, 1e-9), 1) << " states/s, "
       << explorerFixed(paths_ / std::max(total, 1e-9), 1) << " paths/s, " << times.jobs << " at once, "
       << explorerFixed(total, 1) << " s in all\n";
    // Process time: each group replays its shared part once; each path
    // then acts and settles, is read, and audited when its state is new.
    const double processes = times.replay + wall_;
    // What remains of the paths' wall time, held at zero in case the measured parts add up to
    // more. With replay 20, wall 80, acting 40, audit 20 and reading 10, it is 10, and the five
    // shares of 100 s add up to 100%.
    const double overhead = std::max(0.0, wall_ - acting_ - auditing_ - reading_);
    const auto share = [&](double part) {
        return explorerFixed(part, 1) + " s (" + explorerFixed(100 * part / std::max(processes, 1e-9), 0) + "%)";
    };
    os << "time: startup " << explorerFixed(times.startup, 2) << " s once; " << explorerFixed(processes, 1)
       << " s in the processes: replaying the groups' shared steps " << share(times.replay)
       << ", the last action and its settle " << share(acting_) << ", audit " << share(auditing_)
       << ", reading the screen " << share(reading_) << ", fork, exit and waiting for a token " << share(overhead) << "\n";
    if (times.solos > 0) {
        os << "      " << times.solos << " path(s) replayed whole in a process of their own: a queue's worker thread "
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
        // The first tab splits the key, so a screen name must not contain one.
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
    // The temporary stream closes at the end of this statement, so the file is written before the
    // console output starts.
    std::ofstream(out_ / "report.txt", std::ios::binary) << os.str();
    std::cout << os.str() << std::flush;

    std::ofstream md(out_ / "findings.md", std::ios::binary);
    for (const auto& f : faults_) {
        // The heading takes at most 120 bytes of the message, which follows whole below. The
        // script is read back from disk, so its file must still be there.
        md << "## " << f.judge << " on " << f.screen << ": " << f.message.substr(0, 120) << "\n\n- configurations:";
        for (const auto& c : f.configurations) md << " " << c << ";";
        md << "\n- message: `" << f.message << "`\n\n```\n" << explorerReadFile(f.script) << "```\n\n";
    }
}

}  // namespace host
