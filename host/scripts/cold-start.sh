#!/usr/bin/env bash
# Cold start of qev-host to its first rendered frame: process start until
# the PNG of the host screen is written (host/scripts/first-frame.txt),
# measured with /usr/bin/time -v over a few runs. Prints each run's wall
# time and peak memory, then the best and the median.
#   bash host/scripts/cold-start.sh [path/to/qev-host] [runs]
# Use a Release build (scripts/run-host makes one in build/release).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
host="${1:-$root/build/release/host/qev-host}"
runs="${2:-10}"
[ -x "$host" ] || { echo "cold-start: no executable at $host (build it first: bash scripts/run-host)" >&2; exit 2; }
host="$(cd "$(dirname "$host")" && pwd)/$(basename "$host")"
[ -x /usr/bin/time ] || { echo "cold-start: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
walls=()
cpus=()
peaks=()
for ((i = 1; i <= runs; i++)); do
  if ! (cd "$work" && /usr/bin/time -v "$host" "$root/host/scripts/first-frame.txt" >/dev/null 2>"$work/time.txt"); then
    echo "cold-start: run $i failed:" >&2
    cat "$work/time.txt" >&2
    exit 1
  fi
  wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt" | awk -F: '{ print ($1 * 60 + $2) * 1000 }')"
  cpu="$(awk -F': ' '/User time|System time/ { s += $2 } END { print s * 1000 }' "$work/time.txt")"
  peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"
  printf 'run %2d: %6.0f ms wall  %6.0f ms cpu  %6.1f MB\n' "$i" "$wall" "$cpu" "$(echo "$peak" | awk '{ print $1 / 1024 }')"
  walls+=("$wall")
  cpus+=("$cpu")
  peaks+=("$peak")
done
printf '%s\n' "${walls[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "wall: best %.0f ms, median %.0f ms\n", a[1], a[int((NR + 1) / 2)] }'
printf '%s\n' "${cpus[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "cpu: best %.0f ms, median %.0f ms\n", a[1], a[int((NR + 1) / 2)] }'
printf '%s\n' "${peaks[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "peak memory: best %.1f MB, worst %.1f MB\n", a[1] / 1024, a[NR] / 1024 }'
