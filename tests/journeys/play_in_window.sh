#!/bin/bash
# Plays a journey in a real window on a private Xvfb display, in real time, as a person would
# see it. Usage: play_in_window.sh PENNYWHIM SCRIPT OUT_DIR
set -u
bin=$1 script=$2 out=$3
mkdir -p "$out"
export XDG_RUNTIME_DIR="$out" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The software renderer keeps the run free of GL drivers; the window and its events are real.
export SDL_RENDER_DRIVER=software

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

"$bin" --mute --play "$script" --play-out "$out"
