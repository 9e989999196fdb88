#pragma once

#include <string>
#include <vector>

#include "ExplorerPath.h"

namespace host {

// The explorer's judges that read what a path printed: the audit's lines,
// and what its process left behind when it ended. (The keyboard's trace is
// judged along the path: ExplorerKeyboardTrace.h.)

// The audit's failures in what `audit` printed: the lines the allow-lists
// accept, and the notes, judge nothing.
std::vector<ExplorerFinding> explorerAuditFindings(const std::string& printed);

// What a path's process ended with: a signal or a status (`crash`), a
// sanitizer's report (`sanitizer`), the request pipeline's trace line
// (`request`), a typed sample printed (`typed`). `status` is waitpid's.
void judgeExplorerProcess(ExplorerResult& result, int status, const std::string& out, const std::string& err);

}  // namespace host
