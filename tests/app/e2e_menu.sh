#!/bin/bash
# Drives the real binary under Xvfb as a person would: waits for the menu after the intro, taps
# the review button (the screen dims behind the window), presses Escape (the window closes, the
# app keeps running), presses Escape again (the app ends cleanly).
set -u
bin=$1
tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "e2e: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 800x1100x24 3>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")"
export PENNYWHIM_DATA_DIR="$tmp/data" SDL_AUDIODRIVER=dummy

"$bin" >"$tmp/app.log" 2>&1 &
app_pid=$!
win=$(timeout 10 xdotool search --sync --name Pennywhim | head -1)
[ -n "$win" ] || fail "no window"
sleep 5  # the intro plays, then the menu loads

brightness() {
  import -window "$win" "$tmp/shot.png" 2>/dev/null
  convert "$tmp/shot.png" -colorspace gray -format "%[fx:mean]" info:
}
before=$(brightness)
# The review button sits in the top-left corner (canvas 1080 wide in a 540 pixel window).
xdotool mousemove --window "$win" 70 70 click 1
sleep 1
after=$(brightness)
awk -v a="$after" -v b="$before" 'BEGIN { exit !(a < b - 0.15) }' ||
  fail "the review window did not open (brightness $before -> $after)"

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the first Escape should close only the window"
closed=$(brightness)
awk -v c="$closed" -v b="$before" 'BEGIN { exit !(c > b - 0.05) }' ||
  fail "the review window is still up (brightness $closed)"

xdotool key Escape
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the second Escape should end the app"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the app ended with status $status: $(cat "$tmp/app.log")"
echo "e2e: menu, review window and back key behave"
