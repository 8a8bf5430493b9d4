// Renders a score of songs.mjs into a seamless stereo loop: every note's tail that runs past
// the loop's end wraps round to its start, and the reverb is run as a periodic effect.
import { RATE, noteFreq, instruments, reverb, loopEffect, normalise, rng } from './synth.mjs';

const NOTE_NAMES = ['c', 'c#', 'd', 'd#', 'e', 'f', 'f#', 'g', 'g#', 'a', 'a#', 'b'];
const FLATS = { db: 'c#', eb: 'd#', gb: 'f#', ab: 'g#', bb: 'a#' };

function semitone(root) {
  const r = root.toLowerCase();
  const i = NOTE_NAMES.indexOf(FLATS[r] || r);
  if (i < 0) throw new Error(`bad chord root "${root}"`);
  return i;
}

function midiName(m) {
  return `${NOTE_NAMES[((m % 12) + 12) % 12]}${Math.floor(m / 12) - 1}`;
}

// "F#m" -> MIDI numbers of root, third, fifth around octave 3.
export function chordNotes(name) {
  const m = /^([A-G][#b]?)(m?)$/.exec(name);
  if (!m) throw new Error(`bad chord "${name}"`);
  const root = 48 + semitone(m[1]);
  return [root, root + (m[2] ? 3 : 4), root + 7];
}

export function parseBar(bar, where) {
  const notes = [];
  let pos = 0;
  for (const tok of bar.trim().split(/\s+/)) {
    const m = /^([a-g][#b]?-?\d|r)\.(\d+)$/.exec(tok);
    if (!m) throw new Error(`${where}: bad note "${tok}"`);
    const len = parseInt(m[2], 10);
    if (m[1] !== 'r') notes.push({ name: m[1], at: pos, len });
    pos += len;
  }
  if (pos !== 8) throw new Error(`${where}: bar "${bar}" holds ${pos} eighths, not 8`);
  return notes;
}

const transpose = (name, octaves) => name.replace(/-?\d$/, (o) => String(parseInt(o, 10) + octaves));

export function renderSong(song, label) {
  const bars = song.chords.length;
  if (song.melody.length !== bars) throw new Error(`${label}: ${song.melody.length} melody bars for ${bars} chords`);
  const eighth = 60 / song.bpm / 2;
  const n = Math.round(bars * 8 * eighth * RATE);
  const out = [new Float32Array(n), new Float32Array(n)];
  const r = rng(song.seed);
  const at = (bar, e) => Math.round((bar * 8 + e) * eighth * RATE);
  const play = (inst, start, f, dur, vel, pan) => instruments[inst](out, start, f, dur, vel, pan, true, r);

  for (let b = 0; b < bars; b++) {
    const notes = parseBar(song.melody[b], `${label} bar ${b + 1}`);
    for (const nt of notes) {
      const dur = nt.len * eighth * 0.92;
      play(song.lead, at(b, nt.at), noteFreq(nt.name), dur, 0.5, 0.1);
      const d = song.double;
      if (d && b >= d.from && b < d.to) play(d.inst, at(b, nt.at), noteFreq(transpose(nt.name, d.octave)), dur, d.vel, -0.25);
    }
    const chord = chordNotes(song.chords[b]);
    const f = (m) => noteFreq(midiName(m));
    // Bass.
    const root = chord[0] - 12, fifth = chord[2] - 12;
    if (song.bass === 'bounce') {
      [[0, root, 2], [2, fifth, 1], [3, root + 12, 1], [4, root, 2], [6, fifth, 1], [7, chord[1] - 12, 1]]
        .forEach(([e, m, l]) => play('bass', at(b, e), f(m), l * eighth * 0.8, 0.55, 0));
    } else if (song.bass === 'walk') {
      [[0, root], [2, chord[1] - 12], [4, fifth], [6, chord[1] - 12]].forEach(([e, m]) => play('bass', at(b, e), f(m), 2 * eighth * 0.85, 0.5, 0));
    } else {
      play('bass', at(b, 0), f(root), 4 * eighth, 0.45, 0);
      play('bass', at(b, 4), f(fifth), 4 * eighth, 0.4, 0);
    }
    // Chords.
    if (song.comp.startsWith('offbeat')) {
      const inst = song.comp.split(':')[1];
      for (const e of [1, 3, 5, 7]) chord.forEach((m, k) => play(inst, at(b, e), f(m + 12), eighth, 0.13, -0.4 + 0.4 * k));
    } else if (song.comp.startsWith('strum')) {
      const inst = song.comp.split(':')[1];
      for (const [e, vel] of [[0, 0.3], [3, 0.2], [4, 0.26], [6, 0.22]]) {
        chord.forEach((m, k) => play(inst, at(b, e) + k * 300, f(m + 12), eighth, vel, -0.5 + 0.2 * k));
      }
    } else if (song.comp === 'pad+arp') {
      chord.forEach((m, k) => play('pad', at(b, 0), f(m), 8 * eighth * 0.95, 0.11, -0.3 + 0.3 * k));
      const arp = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24];
      for (let e = 0; e < 8; e++) play('bell', at(b, e), f(arp[e % 4]), eighth, 0.08, 0.5 - 0.25 * (e % 4));
    }
    // Drums.
    const d = song.drums;
    if (d === 'pop' || d === 'snap') {
      play('kick', at(b, 0), 0, 0, 0.8, 0);
      play('kick', at(b, 4), 0, 0, 0.7, 0);
      play('clap', at(b, 2), 0, 0, d === 'snap' ? 0.35 : 0.45, 0.1);
      play('clap', at(b, 6), 0, 0, d === 'snap' ? 0.35 : 0.45, 0.1);
      for (let e = 0; e < 8; e++) play('shaker', at(b, e), 0, 0, e % 2 ? 0.35 : 0.22, 0.4);
    } else if (d === 'soft') {
      play('kick', at(b, 0), 0, 0, 0.6, 0);
      play('kick', at(b, 5), 0, 0, 0.4, 0);
      play('clap', at(b, 4), 0, 0, 0.25, 0.1);
      for (let e = 0; e < 8; e++) play('shaker', at(b, e), 0, 0, e % 2 ? 0.28 : 0.16, 0.4);
    } else if (d === 'brush') {
      for (let e = 0; e < 8; e++) play('shaker', at(b, e), 0, 0, e % 2 ? 0.2 : 0.12, 0.3);
      play('kick', at(b, 0), 0, 0, 0.35, 0);
    }
  }
  const wet = loopEffect(out, (x) => reverb(x, 0.22, 1.4));
  return { channels: normalise(wet, 0.7), seconds: n / RATE };
}
