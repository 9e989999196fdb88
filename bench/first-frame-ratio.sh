#!/usr/bin/env bash
# The host's cold start to its first PNG against a minimal C program that
# draws a few lines of Pango text into a PNG of the same size
# (bench/first_frame_minimal.c), run alternately so that both see the same
# machine. Prints each one's median wall time and peak memory, and the
# host's ratios to the reference.
#   bash bench/first-frame-ratio.sh [build dir] [runs]
# Use a Release build with -DQEV_BUILD_BENCH=ON.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
runs="${2:-20}"
host="$build/host/qev-host"
minimal="$build/bench/first_frame_minimal"
for exe in "$host" "$minimal"; do
  [ -x "$exe" ] || { echo "first-frame-ratio: no executable at $exe" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "first-frame-ratio: /usr/bin/time is missing (Debian package: time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
measure() {  # prints "<wall ms> <peak KB>"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(cat "$work/peak")"
}
: >"$work/host"
: >"$work/minimal"
for ((i = 1; i <= runs; i++)); do
  (cd "$work" && measure "$host" "$root/host/scripts/first-frame.txt") >>"$work/host"
  (cd "$work" && measure "$minimal" "$work/minimal.png") >>"$work/minimal"
done
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
hw=$(awk '{ print $1 }' "$work/host" | median)
hm=$(awk '{ print $2 }' "$work/host" | median)
mw=$(awk '{ print $1 }' "$work/minimal" | median)
mm=$(awk '{ print $2 }' "$work/minimal" | median)
printf 'host:    %5d ms wall  %6.1f MiB peak (medians of %d)\n' "$hw" "$(echo "$hm" | awk '{ print $1 / 1024 }')" "$runs"
printf 'minimal: %5d ms wall  %6.1f MiB peak\n' "$mw" "$(echo "$mm" | awk '{ print $1 / 1024 }')"
awk -v hw="$hw" -v mw="$mw" -v hm="$hm" -v mm="$mm" \
  'BEGIN { printf "ratio:   %.2fx wall, %.2fx peak memory\n", hw / mw, hm / mm }'
