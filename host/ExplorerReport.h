#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ExplorerPath.h"

namespace host {

// What the explorer met and found, and the report it writes: each finding
// once whatever the language, with the shortest path that met it written
// as a host script, the screens and states, the controls never acted on,
// the paths that lost their way, and where the time went.
class ExplorerReport {
public:
    // Findings' scripts go to `out`/findings, the report beside them.
    explicit ExplorerReport(std::filesystem::path out);

    // A path has run: its findings, and its action for the coverage.
    void path(const ExplorerPath& path, const ExplorerResult& result);
    // A path met a new state (in `result`); `acted` when actions were
    // listed from it.
    void state(const ExplorerResult& result, bool acted);

    std::size_t states() const { return states_; }
    std::size_t findings() const { return faults_.size(); }

    // Where the processes' time went beside the paths' own.
    struct Times {
        double startup = 0, total = 0, replay = 0;
        int jobs = 1;
        std::size_t solos = 0;
    };
    // Writes report.txt and findings.md and prints the report.
    void write(const Times& times) const;

    // The script that reproduces the path's state with qev-host: its
    // lines, each followed by the clock time the replay's settle took.
    static std::string script(const ExplorerPath& path, const ExplorerResult& result);
    // A finding's identity: the judge, the screen, the message with its
    // quoted texts and numbers left out (the same fault in every language).
    static std::string faultKey(const std::string& judge, const std::string& screen, const std::string& message);

private:
    void fault(const ExplorerPath& path, const ExplorerResult& result, const ExplorerFinding& finding);

    struct Fault {
        std::string judge, message, screen;
        std::set<std::string> configurations;
        std::filesystem::path script;
    };
    struct Screen {
        std::size_t states = 0;
        bool acted = false;
    };

    std::filesystem::path out_;
    std::size_t states_ = 0, paths_ = 0, actionsTried_ = 0;
    double acting_ = 0, auditing_ = 0, reading_ = 0, wall_ = 0;
    std::map<std::string, Screen> screens_;
    // Per screen and control (tab-separated): why it was not acted on.
    std::map<std::string, std::string> controls_;
    std::set<std::string> actedOn_;
    std::vector<Fault> faults_;
    std::map<std::string, std::size_t> faultIndex_;
    std::vector<std::string> lost_;
};

}  // namespace host
