#!/bin/bash
# A landscape window, as a person makes one by resizing the app's window on a wide display: the
# journey runs/landscape_window.pwscript plays in it under Xvfb, and each of its pictures must be
# 1280 x 720 with the sides beside the portrait screen showing the screen's background, never
# black. Usage: landscape_window.sh PENNYWHIM SCRIPT OUT_DIR
set -u
bin=$1 script=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
export XDG_RUNTIME_DIR="$out" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The software renderer keeps the run free of GL drivers; the window and its events are real.
export SDL_RENDER_DRIVER=software

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
export DISPLAY=":$(head -n1 "$out/display")"

"$bin" --mute --play "$script" --play-out "$out" >"$out/app.log" 2>&1 &
app=$!
pids+=($app)
# The window opens portrait; it is made landscape while the intro plays.
window=$(timeout 20 xdotool search --sync --name '^Pennywhim$' | head -n1)
[ -n "$window" ] || fail "no window ($(cat "$out/app.log"))"
xdotool windowsize "$window" 1280 720
wait "$app"
rc=$?
[ "$rc" -eq 0 ] || fail "the journey failed: $(cat "$out/app.log")"

# One pixel of a picture as "r,g,b".
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
for shot in main scene studio; do
  file="$out/$shot.png"
  [ -f "$file" ] || fail "no $shot.png"
  size=$(identify -format '%wx%h' "$file")
  [ "$size" = "1280x720" ] || fail "$shot.png is $size, not the landscape window"
  for at in "15 100" "15 360" "15 650" "1265 100" "1265 360" "1265 650"; do
    set -- $at
    rgb=$(pixel "$file" "$1" "$2")
    IFS=, read -r r g b <<<"$rgb"
    [ $((r + g + b)) -gt 60 ] || fail "$shot.png is black beside the screen at $1, $2 ($rgb)"
  done
done
echo "PASS: the landscape window's sides show the screen's background"
