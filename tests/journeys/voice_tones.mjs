// The known tones of the voice journeys: writes what SDL's disk driver "hears", and finds which
// tone a sound file holds when (mono or interleaved 16-bit little-endian PCM).
//   node voice_tones.mjs tone OUT.raw             440 Hz for 1.25 s, then 660 Hz for 3 s, 16 kHz mono
//   node voice_tones.mjs heard FILE RATE CHANNELS  prints the tones heard, checks the movie's
// The movie of voice_record_play.pwscript: its first frame holds 1 s of 440 Hz, its second is
// silent, its third holds 1.25 s of 440 Hz running straight into 660 Hz. Exit 1 when that is not
// what the file holds.
import fs from 'node:fs';

const kRate = 16000;
const kTones = [440, 660];

function writeTone(out) {
  const parts = [[440, 1.25], [660, 3]];
  const total = parts.reduce((n, [, s]) => n + Math.round(s * kRate), 0);
  const pcm = Buffer.alloc(total * 2);
  let i = 0, phase = 0;
  for (const [hz, seconds] of parts) {
    for (let k = 0; k < Math.round(seconds * kRate); ++k, ++i) {
      // The phase carries on across the change, so the turn makes no click.
      phase += 2 * Math.PI * hz / kRate;
      pcm.writeInt16LE(Math.round(12000 * Math.sin(phase)), i * 2);
    }
  }
  fs.writeFileSync(out, pcm);
}

// The share of a window's energy at `hz` (1 for a pure tone at that frequency).
function share(x, rate, hz) {
  let re = 0, im = 0, energy = 0;
  for (let n = 0; n < x.length; ++n) {
    const a = 2 * Math.PI * hz * n / rate;
    re += x[n] * Math.cos(a);
    im -= x[n] * Math.sin(a);
    energy += x[n] * x[n];
  }
  if (energy === 0) return 0;
  return (re * re + im * im) / (energy * x.length / 2);
}

// Runs of one tone, in seconds from the file's start: [{hz, from, to}].
function tonesHeard(file, rate, channels) {
  const bytes = fs.readFileSync(file);
  const frames = Math.floor(bytes.length / (2 * channels));
  const window = Math.round(rate * 0.05);
  const runs = [];
  for (let start = 0; start + window <= frames; start += window) {
    const x = new Float64Array(window);
    let loud = 0;
    for (let n = 0; n < window; ++n) {
      let v = 0;
      for (let c = 0; c < channels; ++c) v += bytes.readInt16LE(((start + n) * channels + c) * 2);
      x[n] = v / channels;
      loud = Math.max(loud, Math.abs(x[n]));
    }
    let hz = 0;
    if (loud > 500) {
      for (const tone of kTones) if (share(x, rate, tone) > 0.6) hz = tone;
    }
    const from = start / rate, to = (start + window) / rate;
    const last = runs[runs.length - 1];
    if (last && last.hz === hz && Math.abs(last.to - from) < 1e-6) last.to = to;
    else runs.push({hz, from, to});
  }
  // A window across a change or a click is neither tone: runs of one tone around it join.
  return runs.filter((r) => r.hz !== 0 && r.to - r.from >= 0.15);
}

function check(runs) {
  const near = (v, lo, hi) => v >= lo && v <= hi;
  const problems = [];
  const joined = [];
  for (const r of runs) {
    const last = joined[joined.length - 1];
    if (last && last.hz === r.hz && r.from - last.to < 0.2) last.to = r.to;
    else joined.push({...r});
  }
  const shape = joined.map((r) => r.hz).join(' ');
  if (shape !== '440 440 660') return [`tones ${shape || 'none'}, not 440 440 660`];
  const [first, second, third] = joined;
  const length = (r) => r.to - r.from;
  if (!near(length(first), 0.85, 1.4)) problems.push(`first frame's tone lasts ${length(first)} s`);
  if (!near(second.from - first.to, 0.9, 3)) problems.push(`the silent frame lasts ${second.from - first.to} s`);
  if (!near(length(second), 1.0, 1.45)) problems.push(`last frame's 440 Hz lasts ${length(second)} s`);
  if (!near(third.from - second.to, 0, 0.2)) problems.push(`a gap of ${third.from - second.to} s inside the last voice`);
  if (!near(length(third), 1.4, 2.1)) problems.push(`last frame's 660 Hz lasts ${length(third)} s`);
  return problems;
}

const [command, file, rate, channels] = process.argv.slice(2);
if (command === 'tone' && file) {
  writeTone(file);
} else if (command === 'heard' && file && rate && channels) {
  const runs = tonesHeard(file, Number(rate), Number(channels));
  for (const r of runs) console.log(`${r.hz} Hz ${r.from.toFixed(2)}..${r.to.toFixed(2)} s`);
  const problems = check(runs);
  for (const p of problems) console.error(`${file}: ${p}`);
  process.exit(problems.length ? 1 : 0);
} else {
  console.error('usage: voice_tones.mjs tone OUT.raw | heard FILE RATE CHANNELS');
  process.exit(2);
}
