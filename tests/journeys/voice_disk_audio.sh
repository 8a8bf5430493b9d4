#!/bin/sh
# The child's voice through SDL's disk audio driver: the "microphone" reads a known tone from a
# file and the app's sound output goes to another, both in real time, so the journey runs
# headless with --real-time and waits for the recorder's seconds, never for a time. Checks that
# the tones come back in the app's output while the movie plays, after a backup and a restore
# on a wiped data directory, and in the saved video's sound track (whose frames are written out as
# PNG beside it); a run killed while recording over a voice leaves the old one whole.
# Usage: voice_disk_audio.sh PENNYWHIM PENNYWHIM-RECORDS SCRIPT_DIR OUT_DIR
set -e
app=$1 records=$2 scripts=$3 out=$4
here=$(dirname "$0")
rm -rf "$out"
mkdir -p "$out"
export PENNYWHIM_DATA_DIR="$out/data" PENNYWHIM_GALLERY_DIR="$out/gallery" PENNYWHIM_GATE_DRAWS=0
"$records" sample "$PENNYWHIM_DATA_DIR" >/dev/null
rm -rf "$PENNYWHIM_DATA_DIR/none"
cp "$PENNYWHIM_DATA_DIR/Scene/0" "$PENNYWHIM_DATA_DIR/Scene/1"
# No music over the voices, auto-advance after 1 s, the tutorials seen.
printf '%s' '{"MusicVolume": 0.0, "MovieAuto": 1, "STutorial": false, "ATutorial": false, "MTutorial": false}' \
  >"$out/Preferences.json"
cp "$out/Preferences.json" "$PENNYWHIM_DATA_DIR/Preferences.json"
node "$here/voice_tones.mjs" tone "$out/microphone.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$out/microphone.raw" SDL_DISKAUDIOFILE="$out/heard.raw" \
  "$app" --headless --real-time --play "$scripts/voice_record_play.pwscript" --play-out "$out/record"
# The app opens its output at 44.1 kHz stereo (platform/audio/Audio.h).
echo "heard while the movie played:"
node "$here/voice_tones.mjs" heard "$out/heard.raw" 44100 2
# Backed up, wiped, restored: the voices are heard again.
"$app" --headless --mute --play "$scripts/voice_backup.pwscript" --play-out "$out/backup"
rm -rf "$PENNYWHIM_DATA_DIR"
mkdir -p "$PENNYWHIM_DATA_DIR"
cp "$out/Preferences.json" "$PENNYWHIM_DATA_DIR/Preferences.json"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$out/microphone.raw" SDL_DISKAUDIOFILE="$out/heard-restored.raw" \
  "$app" --headless --real-time --play "$scripts/voice_restore_play.pwscript" --play-out "$out/restore"
echo "heard after the restore:"
node "$here/voice_tones.mjs" heard "$out/heard-restored.raw" 44100 2
# Killed while recording over the first frame's voice: the old voice stays, whole, and nothing
# half written lies beside it.
voices="$PENNYWHIM_DATA_DIR/Movie.voices/0"
cp "$voices/0.wav" "$out/voice-before-kill.wav"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$out/microphone.raw" SDL_DISKAUDIOFILE="$out/heard-killed.raw" \
  "$app" --headless --real-time --play "$scripts/voice_killed_recording.pwscript" --play-out "$out/killed" &
pid=$!
tries=0
until [ -f "$out/killed/recording.png" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
    echo "the run to be killed ended or never recorded"
    kill -9 $pid 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done
kill -9 $pid
wait $pid 2>/dev/null || true
cmp "$voices/0.wav" "$out/voice-before-kill.wav"
test "$(ls -A "$voices" | tr '\n' ' ')" = "0.wav 2.wav "
"$app" --headless --mute --play "$scripts/voice_after_kill.pwscript" --play-out "$out/after-kill"
video=$(ls "$out/gallery/Pennywhim/"*/*.mp4 | head -n 1)
ffprobe -v error -show_entries stream=codec_name,width,height,sample_rate,channels:format=duration \
  -of compact "$video"
ffmpeg -v error -i "$video" -vn -f s16le -ac 1 -ar 16000 "$out/video-sound.raw"
echo "heard in the video:"
node "$here/voice_tones.mjs" heard "$out/video-sound.raw" 16000 1
mkdir -p "$out/video-frames"
ffmpeg -v error -i "$video" -vf fps=2 "$out/video-frames/%02d.png"
frames=$(ls "$out/video-frames" | wc -l)
echo "video frames written at 2 a second: $frames"
test "$frames" -ge 8
