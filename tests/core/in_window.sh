#!/bin/bash
# Runs a test program on a private Xvfb display with the platform's own renderer (Mesa's GL),
# for tests of what only a GPU renderer does. Usage: in_window.sh OUT_DIR PROGRAM [ARG ...]
set -u
out=$1
shift
mkdir -p "$out"
export XDG_RUNTIME_DIR="$out" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT

# Xvfb picks a free display number itself and reports it.
rm -f "$out/display"
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "Xvfb did not start: $(cat "$out/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

"$@"
