#!/bin/bash
# Runs widget_demo in a real X window on a private Xvfb display, clicks its button and types
# non-ASCII text into its text field with xdotool, as a person would, then checks the state the
# program writes. Usage: widgets_e2e.sh WIDGET_DEMO RESOURCE_DIR WORK_DIR
set -u
demo=$1 resources=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
state="$work/state.json"
export XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" XDG_CACHE_HOME="$work"
export PENNYWHIM_DATA_DIR="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# The software renderer keeps the test free of GL drivers; input is what is tested here.
export SDL_RENDER_DRIVER=software

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$state" ] && echo "state: $(cat "$state")"; exit 1; }

# Xvfb picks a free display number itself and reports it.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

"$demo" --resources "$resources" --state-file "$state" >"$work/demo.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name "Pennywhim widgets" | head -n1)
[ -n "$window" ] || fail "no window ($(cat "$work/demo.log"))"
for _ in $(seq 100); do [ -s "$state" ] && break; sleep 0.1; done
[ -s "$state" ] || fail "no state file"
xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5

# The window is 540 x 960 pixels for the 1080 x 1920 canvas: canvas (x, y) is pixel
# (270 + x / 2, 480 - y / 2). Button_Hello is at (-260, 700), IF_Name at (0, 500).
xdotool mousemove --window "$window" 140 130 click 1
sleep 0.3
xdotool mousemove --window "$window" 270 230 click 1
sleep 0.3
text='Héllo ไทย 日本'
# xdotool lends a spare key code to each non-ASCII character and takes it back afterwards;
# a slow pace lets the program read each key before its code is lent again.
xdotool type --delay 250 "$text"
sleep 0.5

expect_name=$(printf '"name":"%s"' "$text")
for _ in $(seq 50); do
  grep -q '"clicks":1' "$state" && grep -qF "$expect_name" "$state" && break
  sleep 0.1
done
grep -q '"clicks":1' "$state" || fail "the button click did not arrive"
grep -q '"editing":true' "$state" || fail "the text field is not editing"
grep -qF "$expect_name" "$state" || fail "typed text did not arrive"
# Enter ends the edit and hands the text over.
xdotool key Return
expect_submitted=$(printf '"submitted":"%s"' "$text")
for _ in $(seq 50); do grep -qF "$expect_submitted" "$state" && break; sleep 0.1; done
grep -qF "$expect_submitted" "$state" || fail "Enter did not end the edit"
grep -q '"editing":false' "$state" || fail "still editing after Enter"
echo "PASS: $(cat "$state")"
