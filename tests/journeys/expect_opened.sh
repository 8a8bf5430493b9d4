#!/bin/bash
# Plays a journey and compares the addresses it handed to the desktop opener (written down in the
# output folder's opened.txt) with the script's "# opened: ADDRESS" lines ("# opened: nothing"
# for none), in order. In those lines "{out}" stands for the absolute output folder, where the
# run's data directory lies ("file://{out}/run/data/Share": a shared file's folder).
# Usage: expect_opened.sh PENNYWHIM SCRIPT OUT_DIR
set -u
bin=$1 script=$2 out=$3
rm -rf "$out"
"$bin" --headless --mute --play "$script" --play-out "$out" || exit 1
expected=$(sed -n 's/^# opened: //p' "$script" | grep -vx nothing)
actual=$(cat "$out/opened.txt" 2>/dev/null)
absolute=$(realpath -s -m "$out")
actual=${actual//"file://$absolute/"/"file://{out}/"}
if [ "$actual" != "$expected" ]; then
  echo "FAIL: opened '${actual}', expected '${expected}'"
  exit 1
fi
echo "PASS"
