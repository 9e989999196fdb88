#!/usr/bin/env bash
# The cost of opening each journey screen beside the host's own screen
# (bench/bench_journeys.cpp). For each, in a fresh process under callgrind,
# the instructions of its first open (the inclusive cost of `firstOpen`)
# and of the open after it (the rest of `openScreen`); then the first
# open's wall time, the median of five fresh processes, and the wall median
# of later opens, all screens in one process.
#   bash bench/journey-screens.sh [build dir] [screen...]
# Use an optimised build with -DQEV_BUILD_BENCH=ON.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
shift || true
bench="$build/bench/bench_journeys"
[ -x "$bench" ] || { echo "journey-screens: no executable at $bench" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "journey-screens: valgrind is missing (Debian package: valgrind)" >&2; exit 2; }

screens=("$@")
if [ ${#screens[@]} -eq 0 ]; then
  mapfile -t screens < <("$bench" --benchmark_list_tests=true | sed -n 's|^BM_Open/||p')
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/instructions"
for screen in "${screens[@]}"; do
  valgrind --tool=callgrind --callgrind-out-file="$work/$screen.out" "$bench" \
    --benchmark_filter="^BM_Open/$screen\$" --benchmark_min_time=0 >/dev/null 2>&1
  counts=$(python3 "$root/bench/callgrind-cost.py" "$work/$screen.out" firstOpen openScreen |
    awk '{ n[NR] = $4; c[NR] = $2 } END { later = c[2] > 1 ? (n[2] - n[1]) / (c[2] - 1) : 0; printf "%d %d\n", n[1], later }')
  echo "$screen $counts" >>"$work/instructions"
  echo "journey-screens: $screen: $counts instructions (first, later)" >&2
  rm -f "$work/$screen.out"
done

# The first open's wall time, in fresh processes taken in turn.
: >"$work/first"
for ((run = 1; run <= 5; run++)); do
  for screen in "${screens[@]}"; do
    "$bench" --benchmark_filter="^BM_Open/$screen\$" --benchmark_min_time=0 \
      --benchmark_out="$work/one.json" --benchmark_out_format=json >/dev/null 2>&1
    python3 -c 'import json, sys; b = json.load(open(sys.argv[1]))["benchmarks"][0]; print(b["run_name"].split("/", 1)[1], b["first_ms"])' \
      "$work/one.json" >>"$work/first"
  done
done
# Later opens, all screens in one process.
filter="^BM_Open/($(IFS='|'; echo "${screens[*]}"))\$"
"$bench" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/wall.json" --benchmark_out_format=json >/dev/null 2>&1

python3 - "$work" "${screens[@]}" <<'EOF'
import json, statistics, sys
work = sys.argv[1]
counts = {}
for line in open(f"{work}/instructions"):
    if line.strip():
        name, first_count, later_count = line.split()
        counts[name] = (int(first_count), int(later_count))
firsts = {}
for line in open(f"{work}/first"):
    name, ms = line.split()
    firsts.setdefault(name, []).append(float(ms))
first = {name: statistics.median(v) for name, v in firsts.items()}
median = {}
for b in json.load(open(f"{work}/wall.json"))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        median[b["run_name"].split("/", 1)[1]] = b["real_time"]
print(f"| screen | first open, instructions | later open, instructions | first open, wall ms | later open, wall ms |")
print("|---|---|---|---|---|")
for name in sys.argv[2:]:
    f, l = counts.get(name, (0, 0))
    print(f"| {name} | {f / 1e6:.1f} M | {l / 1e6:.1f} M | {first.get(name, 0):.1f} | {median.get(name, 0):.1f} |")
EOF
