#!/bin/bash
# A script with a fault ends the binary before the app starts: exit 1, one line naming the file,
# the line and why, and nothing made (not even the output folder).
# Usage: script_faults.sh PENNYWHIM WORK_DIR
set -u
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

check() {  # check SCRIPT_TEXT EXPECTED_STDERR
  printf '%b' "$1" >"$work/fault.pwscript"
  "$bin" --headless --mute --play "$work/fault.pwscript" --play-out "$work/out" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" -eq 1 ] || fail "exit status $status for: $1"
  [ "$(cat "$work/stderr")" = "$2" ] || fail "stderr '$(cat "$work/stderr")', not '$2'"
  [ ! -e "$work/out" ] || fail "the app started for: $1"
}

check 'screen 01.Intro\n\nscreem 02.Main\n' "$work/fault.pwscript:3: screem 02.Main: unknown command"
check 'screen 01.Intro\nframes many\n' \
  "$work/fault.pwscript:2: frames many: 'many' is not a number of frames"
check 'tap "Item 10\n' "$work/fault.pwscript:1: tap \"Item 10: a quote is not closed"
"$bin" --headless --play "$work/none.pwscript" --play-out "$work/out" 2>/dev/null &&
  fail "a missing script was played"
[ ! -e "$work/out" ] || fail "the app started without a script"
echo "PASS"
