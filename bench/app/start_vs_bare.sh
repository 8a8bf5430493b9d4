#!/usr/bin/env bash
# The app's start to its first menu frame, written as a PNG (pennywhim --headless --screen 02.Main
# --frames 1 --screenshot), against a bare SDL program doing the same work (start-bench-bare:
# the same 16 pictures decoded and drawn, the frame read back and written). Runs the two in turn
# and times each from its start to the moment the PNG is written (start-bench-first-frame), and to its
# exit; prints the medians, the ratio pair by pair (median, min, max) and the target. Pin the
# cores from outside (taskset -c 12,13 bench/app/start_vs_bare.sh).
#
#   bench/app/start_vs_bare.sh [build-dir] [pairs]   (default: build 7)
#   APP=build/bin/pennywhim-before bench/app/start_vs_bare.sh   (another build of the app, same resources)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
pairs=${2:-7}
bin=$build/bin
for tool in pennywhim start-bench-bare start-bench-first-frame; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PENNYWHIM_DATA_DIR=$work/data PENNYWHIM_GALLERY_DIR=$work/gallery
app_bin=${APP:-$bin/pennywhim}

app() {
  "$bin/start-bench-first-frame" "$work/app.png" -- "$app_bin" --resources "$bin/resources" --headless \
    --screen 02.Main --frames 1 --screenshot "$work/app.png"
}
bare() {
  "$bin/start-bench-first-frame" "$work/bare.png" -- "$bin/start-bench-bare" "$bin/resources" \
    "$work/bare.png" 2>/dev/null
}
# A returning child's start: the first run leaves the settings the later ones find.
app >/dev/null
bare >/dev/null
: >"$work/times"
for ((i = 0; i < pairs; i++)); do
  echo "$(app) $(bare)" >>"$work/times"
done
awk '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { n++; app[n] = $1; app_exit[n] = $2; bare[n] = $3; bare_exit[n] = $4; r[n] = $1 / $3
    if (n == 1 || r[n] < lo) lo = r[n]; if (n == 1 || r[n] > hi) hi = r[n] }
  END {
    ratio = median(r, n)
    printf "start to the first menu frame written, %d pairs (median ms; to the exit beside it)\n", n
    printf "  app                    %8.1f ms (exit %.1f)\n", median(app, n), median(app_exit, n)
    printf "  floor: bare SDL        %8.1f ms (exit %.1f; the same 16 pictures decoded and drawn, read back, PNG)\n", median(bare, n), median(bare_exit, n)
    printf "  app / floor            %8.2f (pairs %.2f..%.2f; target <= 1.5) %s\n", ratio, lo, hi, ratio <= 1.5 ? "met" : "NOT MET"
  }' "$work/times"
