/*
 * Turns what a path's process left behind, its printed text and its wait status, into findings.
 * The audit's lines are read inside the path's process, while judgeExplorerProcess runs in the
 * parent once the process has ended and adds to the findings already in the result.
 */
#include "ExplorerJudges.h"

#include <sys/wait.h>

#include <cstring>
#include <sstream>

#include "ExplorerText.h"
#include "GroupedNumber.h"

namespace host {

namespace {

// A report's first lines from `at`, on one line.
std::string judgesReportLines(const std::string& text, std::size_t at) {
    // Takes at most 12 lines. The search starts one past `at`, and running out of newlines means
    // the rest of the text is taken.
    std::size_t end = at;
    for (int lines = 0; lines < 12 && end != std::string::npos; ++lines) end = text.find('\n', end + 1);
    return explorerOneLine(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

// The end of what the process printed on its error stream, where a dying
// process says why.
std::string judgesLastWords(const std::string& err) {
    // Starts 2000 bytes before the end: a text of 5000 bytes is read from 3000.
    return err.empty() ? "" : ": " + judgesReportLines(err, err.size() > 2000 ? err.size() - 2000 : 0);
}

}  // namespace

std::vector<ExplorerFinding> explorerAuditFindings(const std::string& printed) {
    std::vector<ExplorerFinding> findings;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("audit: ", 0) != 0) continue;
        line.erase(0, 7);
        // Accepted findings (one by one, "allowed (<reason>): ...", or
        // summed up per screen, "allowed: ...") and notes judge nothing.
        if (line.rfind("allowed", 0) == 0 || line.rfind("note:", 0) == 0) continue;
        // "audit: label cut" becomes a finding of the judge audit with the message "label cut".
        findings.push_back({"audit", line});
    }
    return findings;
}

void judgeExplorerProcess(ExplorerResult& r, int status, const std::string& out, const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"}) {
        if (auto at = err.find(mark); at != std::string::npos) {
            // Backs up to the start of the line that holds the mark, so the report keeps what
            // stands before it. Only the first mark found counts.
            const auto line = err.rfind('\n', at);
            r.findings.push_back({"sanitizer", judgesReportLines(err, line == std::string::npos ? 0 : line + 1)});
            break;
        }
    }
    if (WIFSIGNALED(status)) {
        r.findings.push_back({"crash", std::string("the host died of signal ") + strsignal(WTERMSIG(status)) + judgesLastWords(err)});
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        // A lost path, or one that is done, adds nothing here when its status is 0.
        r.findings.push_back({"crash", "the host exited with status " + std::to_string(WEXITSTATUS(status)) + judgesLastWords(err)});
    } else if (!r.done && r.lost.empty()) {
        r.findings.push_back({"crash", "the host stopped before it reported the screen"});
    }
    if (out.find("Manager/CommunicationManager") != std::string::npos) {
        r.findings.push_back({"request", "the request pipeline's trace line was printed (a request was made)"});
    }
    const std::string both = out + err;
    for (const auto& sample : ExplorerSamples::all()) {
        if (findTypedText(both, sample).first != std::string::npos) {
            // Gives the length only, so the report does not repeat the typed text.
            r.findings.push_back({"typed", "a typed text (" + std::to_string(sample.size()) + " bytes) was printed"});
        }
    }
}

}  // namespace host
