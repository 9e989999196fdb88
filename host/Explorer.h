#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// What `qev-host --explore` is asked to explore (docs/host.md, "The
// explorer").
struct ExplorerOptions {
    // Actions per path beyond its start.
    int depth = 3;
    // Paths run at once, each in a process of its own.
    int jobs = 0;  // 0: the number of processors
    std::vector<std::string> languages{"ko", "en", "zh-Hans"};
    std::vector<std::string> styles{"light", "dark"};
    // Starts: "host" (the host screen), "launch", "settings", "journey
    // <name>". Empty: all of them.
    std::vector<std::string> entries;
    // Walk scripts whose settled states are starts too (instead of the
    // entries when any is given); {{key}} is the module's text for the key.
    std::vector<std::string> walks;
    // From a walk's state, a second action only where the first kept the
    // screen (the pairs of actions on one screen).
    bool sameScreen = false;
    std::vector<std::string> allowed;
    // Where the findings' scripts and the report go.
    std::string out = "explore";
    // A settled screen showing this text is a finding: a fault planted to
    // test the explorer.
    std::string failOnText;
    // Seconds a path may take before it counts as hanging.
    double timeout = 300;
    // --help: the usage, nothing explored.
    bool help = false;
};

// Parses the options after `--explore`; throws std::invalid_argument with
// the problem.
ExplorerOptions parseExplorerOptions(const std::vector<std::string>& args);
void explorerUsage(std::ostream& os);

// Starts the host once and explores from that state: each path runs in a
// child process forked from it, replays its commands, settles, is judged
// and lists the actions of its screen; states already met are not
// explored again. Writes each finding's shortest path as a host script and
// a coverage report. Returns the exit status: 0 clean, 1 when there is a
// finding the allow-lists do not name, 2 when it could not run.
int runExplorer(const ExplorerOptions& options);

}  // namespace host
