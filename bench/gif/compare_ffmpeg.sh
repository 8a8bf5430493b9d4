#!/usr/bin/env bash
# Encodes one lively 40-frame 1080 x 1920 sequence with pennywhim-gifenc (1 and 4 threads) and
# with ffmpeg (one process: the frames decoded once, split into palettegen and paletteuse), also
# both at full Floyd-Steinberg dithering, and prints wall time, CPU time, peak memory, file size
# and mean PSNR of each file (decoded with giflib and compared with the source frames). Exits 1
# when a target is missed.
#
#   bench/gif/compare_ffmpeg.sh [build-dir] [calm|busy]   (default: build calm)
#
# calm: a stage where a few things move; busy: every one of 120 stickers moves over the gradient,
# so most of the screen changes every frame.
#
# The one-thread ratio that counts on phones and in the browser (the goal: 0.2 of ffmpeg's wall
# time) is also timed pair by pair, ours then ffmpeg's, GIF_BENCH_PAIRS times (5 unless set), and
# printed as the median and range of the pairs' ratios.
#
# Installs Debian's ffmpeg when it is missing (benchmark only; the app does not need it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scene=${2:-calm}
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
"$bin/gif-bench-scene" 1080 1920 40 "$work/frames" "$scene"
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
measure ours_fs "$bin/pennywhim-gifenc" --threads 1 --dither 1 -o "$out/ours-fs.gif" "${frames[@]}"
# One ffmpeg process decodes the frames once and splits them into palettegen and paletteuse.
ffmpeg_gif() {  # label, paletteuse options, output
  measure "$1" ffmpeg -v error -y -framerate 10 -i "$work/frames/frame_%03d.png" \
    -filter_complex "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse$2" "$3"
}
ffmpeg_gif ff "" "$out/ffmpeg.gif"
ffmpeg_gif ff_fs "=dither=floyd_steinberg" "$out/ffmpeg-fs.gif"
pairs=${GIF_BENCH_PAIRS:-5}
for ((pair = 1; pair <= pairs; ++pair)); do
  measure "pair_ours_$pair" "$bin/pennywhim-gifenc" --threads 1 -o "$work/pair.gif" "${frames[@]}"
  ffmpeg_gif "pair_ff_$pair" "" "$work/pair.gif"
done

# Every file is measured on its own: size, mean PSNR and the decoder's summary line.
: >"$work/files"
for f in ours1:ours-1thread ours4:ours-4threads ours_fs:ours-fs ff:ffmpeg ff_fs:ffmpeg-fs; do
  label=${f%%:*}
  gif="$out/${f#*:}.gif"
  "$bin/gif-bench-psnr" "$gif" "${frames[@]}" >"$work/check-$label" ||
    { echo "cannot check $gif" >&2; exit 1; }
  psnr=$(sed -n 's/.*mean_psnr \([0-9.]*\).*/\1/p' "$work/check-$label")
  echo "$label $(stat -c %s "$gif") ${psnr:-0}" >>"$work/files"
done
if ! cmp -s "$out/ours-1thread.gif" "$out/ours-4threads.gif"; then
  echo "warning: 1- and 4-thread files differ" >&2
fi
if [ -n "${GIF_BENCH_KEEP:-}" ]; then
  "$bin/gif-bench-psnr" --dump 20 "$out/ours-frame20.png" "$out/ours-1thread.gif" "${frames[@]}" >/dev/null
  "$bin/gif-bench-psnr" --dump 20 "$out/ffmpeg-frame20.png" "$out/ffmpeg.gif" "${frames[@]}" >/dev/null
  cp "$work/frames/frame_020.png" "$out/source-frame20.png"
fi

# Prints the table and the targets; exits 1 when a target is missed.
awk -v scene="$scene" -v pairs="$pairs" -v c1="$(cat "$work/check-ours1")" -v c2="$(cat "$work/check-ff")" '
  FILENAME ~ /times$/ { wall[$1] = $3; cpu[$1] = $5; peak[$1] = $7; next }
  { size[$1] = $2; psnr[$1] = $3 }
  function row(name, k) {
    printf "%-34s %8.3f %8.3f %9.1f %10d %9.2f\n", name, wall[k], cpu[k], peak[k], size[k], psnr[k]
  }
  function target(name, value, limit, at_most, unit) {
    ok = at_most ? value <= limit : value >= limit
    printf "  %-26s %+8.3f%s (%s %s) %s\n", name, value, unit, at_most ? "<=" : ">=", limit, ok ? "met" : "NOT MET"
    if (!ok) missed++
  }
  END {
    printf "40 frames, 1080 x 1920, 10 fps, %s scene\n", scene
    printf "%-34s %8s %8s %9s %10s %9s\n", "encoder", "wall s", "cpu s", "peak MB", "bytes", "PSNR dB"
    row("pennywhim-gifenc 1 thread", "ours1")
    row("pennywhim-gifenc 4 threads", "ours4")
    row("ffmpeg palettegen+paletteuse", "ff")
    printf "like dither (full Floyd-Steinberg on both):\n"
    row("pennywhim-gifenc 1 thread, dither 1", "ours_fs")
    row("ffmpeg paletteuse floyd_steinberg", "ff_fs")
    printf "decoded: ours: %s\n         ffmpeg: %s\n", c1, c2
    printf "ratios to ffmpeg (target):\n"
    target("wall, 1 thread", wall["ours1"] / wall["ff"], 0.35, 1, "")
    target("wall, 4 threads", wall["ours4"] / wall["ff"], 0.12, 1, "")
    target("size", size["ours1"] / size["ff"], 0.80, 1, "")
    target("PSNR difference", psnr["ours1"] - psnr["ff"], 3, 0, " dB")
    for (i = 1; i <= pairs; ++i) ratio[i] = wall["pair_ours_" i] / wall["pair_ff_" i]
    for (i = 2; i <= pairs; ++i)
      for (j = i; j > 1 && ratio[j - 1] > ratio[j]; --j) { t = ratio[j]; ratio[j] = ratio[j - 1]; ratio[j - 1] = t }
    if (pairs > 0) {
      median = pairs % 2 ? ratio[(pairs + 1) / 2] : (ratio[pairs / 2] + ratio[pairs / 2 + 1]) / 2
      printf "one thread, %d pairs: median %.3f of ffmpeg'"'"'s wall time (range %.3f..%.3f; goal 0.2)\n",
             pairs, median, ratio[1], ratio[pairs]
    }
    printf "like dither, for comparison (no target):\n"
    printf "  size %.3f, PSNR difference %+.2f dB, wall %.3f\n", size["ours_fs"] / size["ff_fs"],
           psnr["ours_fs"] - psnr["ff_fs"], wall["ours_fs"] / wall["ff_fs"]
    if (missed) { printf "%d target(s) missed\n", missed; exit 1 }
  }' "$work/times" "$work/files"
