#!/usr/bin/env bash
# Encodes one lively 40-frame 1080 x 1920 sequence with pennywhim-gifenc (1 and 4 threads) and
# with ffmpeg's two-pass palettegen + paletteuse, and prints wall time, CPU time, peak memory,
# file size and mean PSNR (both GIFs decoded with giflib and compared with the source frames).
#
#   bench/gif/compare_ffmpeg.sh [build-dir]      (default: build)
#
# Installs Debian's ffmpeg when it is missing (benchmark only; the app does not need it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin=$build/bin
for tool in pennywhim-gifenc gif-bench-scene gif-bench-psnr gif-bench-measure; do
  [ -x "$bin/$tool" ] || { echo "missing $bin/$tool: build first" >&2; exit 1; }
done
if ! command -v ffmpeg >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "installing ffmpeg (Debian) for the comparison"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ffmpeg
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${GIF_BENCH_KEEP:-$work}
mkdir -p "$work/frames" "$out"
"$bin/gif-bench-scene" 1080 1920 40 "$work/frames"
frames=("$work"/frames/frame_*.png)

measure() {  # label, then the command; appends "label wall cpu peak" to $work/times
  local label=$1
  shift
  "$bin/gif-bench-measure" "$@" 2>"$work/m.txt" >/dev/null || { cat "$work/m.txt"; exit 1; }
  echo "$label $(tail -1 "$work/m.txt")" >>"$work/times"
}
: >"$work/times"
measure ours1 "$bin/pennywhim-gifenc" --threads 1 -o "$out/ours-1thread.gif" "${frames[@]}"
measure ours4 "$bin/pennywhim-gifenc" --threads 4 -o "$out/ours-4threads.gif" "${frames[@]}"
measure ffpass1 ffmpeg -v error -y -framerate 10 -i "$work/frames/frame_%03d.png" \
  -vf palettegen "$work/palette.png"
measure ffpass2 ffmpeg -v error -y -framerate 10 -i "$work/frames/frame_%03d.png" \
  -i "$work/palette.png" -lavfi paletteuse "$out/ffmpeg.gif"

psnr() { "$bin/gif-bench-psnr" "$@" "${frames[@]}" | sed -n 's/.*mean_psnr \([0-9.]*\).*/\1/p'; }
"$bin/gif-bench-psnr" "$out/ours-1thread.gif" "${frames[@]}" >"$work/check1"
"$bin/gif-bench-psnr" "$out/ffmpeg.gif" "${frames[@]}" >"$work/check2"
if ! cmp -s "$out/ours-1thread.gif" "$out/ours-4threads.gif"; then
  echo "warning: 1- and 4-thread files differ" >&2
fi
if [ -n "${GIF_BENCH_KEEP:-}" ]; then
  "$bin/gif-bench-psnr" --dump 20 "$out/ours-frame20.png" "$out/ours-1thread.gif" "${frames[@]}" >/dev/null
  "$bin/gif-bench-psnr" --dump 20 "$out/ffmpeg-frame20.png" "$out/ffmpeg.gif" "${frames[@]}" >/dev/null
  cp "$work/frames/frame_020.png" "$out/source-frame20.png"
fi

awk -v s1="$(stat -c %s "$out/ours-1thread.gif")" -v s2="$(stat -c %s "$out/ffmpeg.gif")" \
    -v p1="$(psnr "$out/ours-1thread.gif")" -v p2="$(psnr "$out/ffmpeg.gif")" \
    -v c1="$(cat "$work/check1")" -v c2="$(cat "$work/check2")" '
  { wall[$1] = $3; cpu[$1] = $5; peak[$1] = $7 }
  END {
    fw = wall["ffpass1"] + wall["ffpass2"]; fc = cpu["ffpass1"] + cpu["ffpass2"]
    fp = (peak["ffpass1"] > peak["ffpass2"]) ? peak["ffpass1"] : peak["ffpass2"]
    printf "40 frames, 1080 x 1920, 10 fps\n"
    printf "%-28s %8s %8s %9s %10s %9s\n", "encoder", "wall s", "cpu s", "peak MB", "bytes", "PSNR dB"
    printf "%-28s %8.3f %8.3f %9.1f %10d %9.2f\n", "pennywhim-gifenc 1 thread", wall["ours1"], cpu["ours1"], peak["ours1"], s1, p1
    printf "%-28s %8.3f %8.3f %9.1f %10d %9.2f\n", "pennywhim-gifenc 4 threads", wall["ours4"], cpu["ours4"], peak["ours4"], s1, p1
    printf "%-28s %8.3f %8.3f %9.1f %10d %9.2f\n", "ffmpeg palettegen+paletteuse", fw, fc, fp, s2, p2
    printf "decoded: ours: %s\n         ffmpeg: %s\n", c1, c2
    printf "ratios to ffmpeg (target):\n"
    printf "  wall, 1 thread   %.3f (<= 0.35) %s\n", wall["ours1"] / fw, (wall["ours1"] / fw <= 0.35 ? "met" : "NOT MET")
    printf "  wall, 4 threads  %.3f (<= 0.12) %s\n", wall["ours4"] / fw, (wall["ours4"] / fw <= 0.12 ? "met" : "NOT MET")
    printf "  size             %.3f (<= 0.80) %s\n", s1 / s2, (s1 / s2 <= 0.8 ? "met" : "NOT MET")
    printf "  PSNR difference  %+.2f dB (>= +3) %s\n", p1 - p2, (p1 - p2 >= 3 ? "met" : "NOT MET")
  }' "$work/times"
