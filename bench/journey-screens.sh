#!/usr/bin/env bash
# The cost of opening each journey screen beside the host's own screen
# (bench/bench_journeys.cpp). For each, in a fresh process under callgrind,
# the instructions of its first open (the inclusive cost of `firstOpen`),
# of its first open after the screens its journey shows before it (for a
# screen its journey does not open first), and of the open after it (the
# rest of `openScreen`); then the first opens' wall times, medians of five
# fresh processes, and the wall median of later opens, all screens in one
# process.
#   bash bench/journey-screens.sh [build dir] [screen...]
#   QEV_BENCH_LANGUAGE=ko bash bench/journey-screens.sh ...   (the screens in Korean)
# Use an optimised build with -DQEV_BUILD_BENCH=ON. The callgrind runs go
# side by side (instruction counts do not depend on the load); the wall
# times one after the other.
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
mapfile -t in_journey < <("$bench" --benchmark_list_tests=true | sed -n 's|^BM_OpenInJourney/||p')

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One run per line: <benchmark family> <screen>.
runs=()
for screen in "${screens[@]}"; do
  runs+=("BM_Open $screen")
  for reached in "${in_journey[@]}"; do
    [ "$reached" = "$screen" ] && runs+=("BM_OpenInJourney $screen")
  done
done

export work bench
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -L 1 bash -c '
  valgrind --tool=callgrind --callgrind-out-file="$work/$0-$1.out" "$bench" \
    --benchmark_filter="^$0/$1\$" --benchmark_min_time=0 >/dev/null 2>&1
  echo "journey-screens: $0/$1 counted" >&2'
: >"$work/instructions"
for run in "${runs[@]}"; do
  read -r family screen <<<"$run"
  python3 "$root/bench/callgrind-cost.py" "$work/$family-$screen.out" firstOpen openScreen |
    awk -v name="$family/$screen" '{ n[NR] = $4; c[NR] = $2 }
      END { later = c[2] > 1 ? (n[2] - n[1]) / (c[2] - 1) : 0; printf "%s %d %d\n", name, n[1], later }' \
    >>"$work/instructions"
done

# The first opens' wall times, in fresh processes taken in turn.
: >"$work/first"
for ((round = 1; round <= 5; round++)); do
  for run in "${runs[@]}"; do
    read -r family screen <<<"$run"
    "$bench" --benchmark_filter="^$family/$screen\$" --benchmark_min_time=0 \
      --benchmark_out="$work/one.json" --benchmark_out_format=json >/dev/null 2>&1
    python3 -c 'import json, sys; b = json.load(open(sys.argv[1]))["benchmarks"][0]; print(b["run_name"], b["first_ms"])' \
      "$work/one.json" >>"$work/first"
  done
done
# Later opens, all screens in one process.
filter="^BM_Open/($(IFS='|'; echo "${screens[*]}"))\$"
"$bench" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/wall.json" --benchmark_out_format=json >/dev/null 2>&1

python3 - "$work" "${screens[@]}" <<'PY'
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
def millions(name):
    return f"{counts[name][0] / 1e6:.1f} M" if name in counts else "(opens first)"
def ms(name):
    return f"{first[name]:.1f}" if name in first else ""
print("| screen | first open, instructions | first in its journey, instructions | later open, instructions "
      "| first open, wall ms | first in its journey, wall ms | later open, wall ms |")
print("|---|---|---|---|---|---|---|")
for name in sys.argv[2:]:
    later = counts.get(f"BM_Open/{name}", (0, 0))[1]
    print(f"| {name} | {millions(f'BM_Open/{name}')} | {millions(f'BM_OpenInJourney/{name}')} | {later / 1e6:.1f} M "
          f"| {ms(f'BM_Open/{name}')} | {ms(f'BM_OpenInJourney/{name}')} | {median.get(name, 0):.1f} |")
PY
