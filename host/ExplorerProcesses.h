#pragma once

#include <semaphore.h>

#include <cstddef>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "Explorer.h"
#include "ExplorerPath.h"
#include "ui/testing/AuditAllowList.h"

namespace host {

class HostApplication;

// Runs the explorer's paths in processes forked from the started host, so
// that nothing one path does reaches another and the virtual clock makes
// each replay exact. The paths that extend one state form a group (the
// same ExplorerPath::group, next to each other): one process replays their
// shared part once and forks each path's last action from it. Job tokens
// shared by every process keep the work to the jobs asked for.
class ExplorerProcesses {
public:
    // `seen`: the states met so far (a state met before is not audited
    // again); `work`: a folder for the processes' files.
    ExplorerProcesses(const ExplorerOptions& options, HostApplication& app, const ui::testing::AuditAllowList& allowed,
                      const std::unordered_set<std::size_t>& seen, std::filesystem::path work);
    ~ExplorerProcesses();
    ExplorerProcesses(const ExplorerProcesses&) = delete;
    ExplorerProcesses& operator=(const ExplorerProcesses&) = delete;

    int jobs() const { return jobs_; }
    // Runs every path; the results come in the paths' order.
    std::vector<ExplorerResult> run(const std::vector<ExplorerPath>& level);

    // Seconds the groups took to replay their shared parts.
    double replaySeconds() const { return replay_; }
    // Paths replayed whole in a process of their own.
    std::size_t solos() const { return solos_; }

    // Whether the process is down to its main thread: the queues' threads
    // are ended (they start again with their next work), and a thread that
    // ends soon (a library's start-up thread) is waited for, half a second
    // at most. Only such a process may fork.
    static bool aloneSoon();
    static std::size_t threads();

private:
    struct Running;
    [[noreturn]] void group(const std::vector<ExplorerPath>& level, std::size_t first, std::size_t end);
    [[noreturn]] void solo(const ExplorerPath& path, std::size_t index);
    ExplorerResult collect(std::size_t index, int groupStatus, bool killed, const std::string& groupErr);
    std::filesystem::path pathFile(std::size_t index, const char* extension) const;
    std::filesystem::path groupFile(std::size_t first, const char* extension) const;

    const ExplorerOptions& options_;
    HostApplication& app_;
    const ui::testing::AuditAllowList& allowed_;
    const std::unordered_set<std::size_t>& seen_;
    std::filesystem::path work_;
    int jobs_ = 1;
    double replay_ = 0;
    std::size_t solos_ = 0;
    // Job tokens shared by every process: a group takes one to replay and
    // hands it to the path it forks, and gets it back when that path ends.
    sem_t* tokens_ = nullptr;
};

}  // namespace host
