#!/bin/sh
# A resource folder without the app's resources is refused, and the message names the folder
# and the option that points at another.
set -u
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
export PENNYWHIM_DATA_DIR="$d" SDL_AUDIODRIVER=dummy
if "$1" --headless --resources "$d/none" --frames 1 2>"$d/err"; then
  echo "started without resources"; exit 1
fi
grep -q "$d/none" "$d/err" || { echo "the folder is not named:"; cat "$d/err"; exit 1; }
grep -q -e "--resources" "$d/err" || { echo "no hint how to point at another:"; cat "$d/err"; exit 1; }
