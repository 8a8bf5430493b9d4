#!/bin/sh
# Runs of the real binary: the first backs every work up into the gallery, then the data
# directory is wiped, and the second restores the backup and plays the movie; the third restores
# the same backup into the sample works while the scene screen lists them, and saves after it.
# Usage: backup_restore.sh PENNYWHIM PENNYWHIM-RECORDS SCRIPT_DIR OUT_DIR
set -e
app=$1 records=$2 scripts=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
export PENNYWHIM_DATA_DIR="$out/data" PENNYWHIM_GALLERY_DIR="$out/gallery" PENNYWHIM_GATE_DRAWS=0
"$records" sample "$PENNYWHIM_DATA_DIR" >/dev/null
rm -rf "$PENNYWHIM_DATA_DIR/none"
"$app" --headless --mute --play "$scripts/backup_works.pwscript" --play-out "$out/backup"
# What a desktop sees in the archive: the manifest and one file per work.
if command -v unzip >/dev/null; then unzip -l "$out/gallery/Pennywhim/"*.zip; fi
rm -rf "$PENNYWHIM_DATA_DIR"
"$app" --headless --mute --play "$scripts/restore_works.pwscript" --play-out "$out/restore"
rm -rf "$PENNYWHIM_DATA_DIR"
"$records" sample "$PENNYWHIM_DATA_DIR" >/dev/null
rm -rf "$PENNYWHIM_DATA_DIR/none"
"$app" --headless --mute --play "$scripts/restore_then_save.pwscript" --play-out "$out/restore_then_save"
