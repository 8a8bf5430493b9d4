#!/bin/sh
# A run of the real binary is killed (SIGKILL) mid-edit once its recovery record is written; a
# second run on the same data directory offers the work back.
# Usage: recovery_after_kill.sh PENNYWHIM SCRIPT_DIR OUT_DIR KILLED_SCRIPT NEXT_SCRIPT
set -e
app=$1 scripts=$2 out=$3 killed=$4 next=$5
rm -rf "$out"
mkdir -p "$out"
export PENNYWHIM_DATA_DIR="$out/data" PENNYWHIM_GALLERY_DIR="$out/gallery"
"$app" --headless --mute --play "$scripts/$killed" --play-out "$out/killed" &
pid=$!
# The first run ends only by the kill; it gives up if the record never comes.
tries=0
# Its picture comes once it has seen the record written.
until [ -f "$out/killed/edited.png" ] && [ -n "$(ls -A "$PENNYWHIM_DATA_DIR/Recovery" 2>/dev/null)" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
    echo "the first run ended or never wrote its recovery record"
    kill -9 $pid 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done
kill -9 $pid
wait $pid 2>/dev/null || true
"$app" --headless --mute --play "$scripts/$next" --play-out "$out/next"
