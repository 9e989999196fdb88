#!/usr/bin/env python3
"""Instructions per call of the functions matching a pattern, from a callgrind
profile: the inclusive instruction count of every call to them, summed over
all call sites, divided by the number of calls. Instruction counts do not
depend on the machine's load, which is why the docs quote them.

    valgrind --tool=callgrind --callgrind-out-file=out bench/bench_rx \
        --benchmark_filter=BM_PublishRelayMapFilterSubscribe
    python3 bench/callgrind-cost.py out 'PublishRelay<int>::accept'

Several patterns print one line each. A pattern written `outside:PATTERN`
counts only calls made from functions that do not match PATTERN themselves
(the solver's share of a layout pass: calls into the solver from outside
it, without its calls to itself counted again)."""
import re
import sys


def costs(path, patterns):
    names = {}
    totals = {p: [0, 0] for p in patterns}
    target = None
    caller = ""
    pending_calls = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(("fn=", "cfn=", "cfi=", "cfl=", "fi=", "fe=", "fl=")):
                key, _, value = line.rstrip("\n").partition("=")
                m = re.match(r"\((\d+)\)(?: (.*))?", value)
                if key in ("fn", "cfn") and m:
                    ident, name = m.group(1), m.group(2)
                    if name is not None:
                        names[ident] = name
                    if key == "cfn":
                        target = names.get(ident, "")
                    else:
                        caller = names.get(ident, "")
                elif key == "cfn":
                    target = value
                elif key == "fn":
                    caller = value
                continue
            if line.startswith("calls="):
                pending_calls = int(line.split("=")[1].split()[0])
                continue
            if pending_calls is not None:
                fields = line.split()
                instructions = int(fields[-1]) if len(fields) > 1 else 0
                for p in patterns:
                    outside = p.startswith("outside:")
                    name = p[len("outside:"):] if outside else p
                    if outside and name in caller:
                        continue
                    if name in (target or ""):
                        totals[p][0] += pending_calls
                        totals[p][1] += instructions
                pending_calls = None
    return totals


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    for pattern, (calls, instructions) in costs(sys.argv[1], sys.argv[2:]).items():
        per = instructions / calls if calls else 0
        print(f"{pattern}: {calls} calls, {instructions} instructions, {per:.1f} per call")
    return 0


if __name__ == "__main__":
    sys.exit(main())
