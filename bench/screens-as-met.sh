#!/usr/bin/env bash
# The wall of each journey screen's first open as a person meets it, in
# English, Korean and Chinese side by side: the first open in its journey
# (BM_OpenInJourney) for a screen its journey shows after others, the first
# open in a fresh process (BM_Open) for a journey's first screen. The host's
# own screen comes first: its wall shows how busy the machine is. Every run
# is a fresh process; the languages and screens are taken in turn, round
# after round, so that a change in the machine's load spreads over all of
# them; medians.
#   bash bench/screens-as-met.sh [build dir] [rounds]
# Use an optimised build with -DQEV_BUILD_BENCH=ON.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
rounds="${2:-5}"
bench="$build/bench/bench_journeys"
[ -x "$bench" ] || { echo "screens-as-met: no executable at $bench" >&2; exit 2; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "screens-as-met: rounds must be a positive number" >&2; exit 2; }

mapfile -t screens < <("$bench" --benchmark_list_tests=true | sed -n 's|^BM_Open/||p')
mapfile -t in_journey < <("$bench" --benchmark_list_tests=true | sed -n 's|^BM_OpenInJourney/||p')
runs=()
for screen in "${screens[@]}"; do
  family=BM_Open
  for reached in "${in_journey[@]}"; do
    [ "$reached" = "$screen" ] && family=BM_OpenInJourney
  done
  runs+=("$family/$screen")
done
languages=(en ko zh-Hans)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/first"
for ((round = 1; round <= rounds; round++)); do
  for language in "${languages[@]}"; do
    for run in "${runs[@]}"; do
      QEV_BENCH_LANGUAGE="$language" "$bench" --benchmark_filter="^$run\$" --benchmark_min_time=0 \
        --benchmark_out="$work/one.json" --benchmark_out_format=json >/dev/null 2>&1
      python3 -c 'import json, sys; b = json.load(open(sys.argv[1]))["benchmarks"][0]; print(sys.argv[2], b["run_name"], b["first_ms"])' \
        "$work/one.json" "$language" >>"$work/first"
    done
  done
done

python3 - "$work/first" "${languages[@]}" <<'PY'
import statistics, sys
walls = {}
order = []
for line in open(sys.argv[1]):
    language, run, ms = line.split()
    walls.setdefault((run, language), []).append(float(ms))
    if run not in order:
        order.append(run)
languages = sys.argv[2:]
print("| screen | measured as | " + " | ".join(f"{l}, wall ms" for l in languages) + " |")
print("|---|---|" + "---|" * len(languages))
for run in order:
    family, screen = run.split("/", 1)
    kind = "in its journey" if family == "BM_OpenInJourney" else "first open"
    print(f"| {screen} | {kind} | " + " | ".join(f"{statistics.median(walls[(run, l)]):.1f}" for l in languages) + " |")
PY
