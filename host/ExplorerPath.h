#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ExplorerScreen.h"

namespace host {

// One line of a path: a start command or an action.
struct ExplorerStep {
    std::string command;
};

// A path the explorer runs: a configuration, a start, and the actions taken
// from it, each the host command a person's action is.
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

// What a judge found on a path's last state.
struct ExplorerFinding {
    std::string judge;
    std::string message;
};

// What a path's process reports: the state it reached and what it offers,
// what the judges found there, the clock times to write into its script.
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

}  // namespace host
