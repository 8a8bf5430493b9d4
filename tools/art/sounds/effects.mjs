// The five interface effects, each a short mono sound in code.
import { RATE, instruments, noteFreq, rng, normalise, reverb } from './synth.mjs';

function buffer(seconds) {
  const n = Math.round(seconds * RATE);
  return [new Float32Array(n), new Float32Array(n)];
}

function mono(st) {
  const m = new Float32Array(st[0].length);
  for (let i = 0; i < m.length; i++) m[i] = (st[0][i] + st[1][i]) * Math.SQRT1_2;
  return [m];
}

function fadeTail(ch, seconds = 0.02) {
  const n = ch[0].length, k = Math.round(seconds * RATE);
  for (const c of ch) for (let i = 0; i < k; i++) c[n - 1 - i] *= i / k;
  return ch;
}

export const EFFECTS = {
  // A soft round "pop": a short falling sine blip over a tiny tap.
  'Sounds/Click': () => {
    const b = buffer(0.09);
    let ph = 0;
    for (let i = 0; i < b[0].length; i++) {
      const t = i / RATE;
      ph += (1300 * Math.exp(-t * 30) + 500) / RATE;
      const v = Math.sin(2 * Math.PI * ph) * Math.min(1, t / 0.001) * Math.exp(-t * 55);
      b[0][i] = b[1][i] = v;
    }
    return fadeTail(mono(b));
  },
  // Play: a happy rising arpeggio on marimba and bells, C E G C.
  'Sounds/Play': () => {
    const b = buffer(1.1);
    const r = rng(7);
    ['c5', 'e5', 'g5', 'c6'].forEach((n, k) => {
      instruments.marimba(b, Math.round(k * 0.085 * RATE), noteFreq(n), 0.2, 0.6, 0, false, r);
      instruments.bell(b, Math.round(k * 0.085 * RATE), noteFreq(n) * 2, 0.2, 0.18, 0, false, r);
    });
    instruments.bell(b, Math.round(0.34 * RATE), noteFreq('g6'), 0.3, 0.25, 0, false, r);
    return fadeTail(mono(reverb(b, 0.2, 0.8)), 0.15);
  },
  // Delete: a quick downward "whoop" with a puff of air, like something popping away.
  'Sounds/Delete': () => {
    const b = buffer(0.42);
    const r = rng(9);
    let ph = 0, lp = 0;
    for (let i = 0; i < b[0].length; i++) {
      const t = i / RATE;
      const f = 180 + 700 * Math.exp(-t * 9) + 30 * Math.sin(2 * Math.PI * 18 * t);
      ph += f / RATE;
      lp += 0.06 * ((r() * 2 - 1) - lp);
      const env = Math.min(1, t / 0.005) * Math.exp(-t * 8);
      const v = env * (0.8 * Math.sin(2 * Math.PI * ph) + 0.9 * lp * Math.exp(-t * 14));
      b[0][i] = b[1][i] = v;
    }
    return fadeTail(mono(b), 0.05);
  },
  // Warning: a gentle two-note "uh-oh" falling a third: round tones (sine and two soft
  // harmonics), the second gliding down a little, over a mallet. Never a buzzer.
  'Sounds/Warning': () => {
    const b = buffer(0.66);
    const r = rng(11);
    const tone = (start, f, dur, glide) => {
      let ph = 0;
      const s0 = Math.round(start * RATE), n = Math.round((dur + 0.12) * RATE);
      for (let i = 0; i < n && s0 + i < b[0].length; i++) {
        const t = i / RATE;
        ph += (f * (1 - glide * Math.min(1, t / dur))) / RATE;
        const env = Math.min(1, t / 0.012) * (t < dur ? 1 - 0.3 * (t / dur) : 0.7 * Math.max(0, 1 - (t - dur) / 0.12));
        const v = env * (Math.sin(2 * Math.PI * ph) + 0.25 * Math.sin(4 * Math.PI * ph) + 0.08 * Math.sin(6 * Math.PI * ph));
        b[0][s0 + i] += v; b[1][s0 + i] += v;
      }
    };
    tone(0, noteFreq('e5'), 0.15, 0);
    tone(0.2, noteFreq('c5'), 0.28, 0.05);
    instruments.marimba(b, 0, noteFreq('e4'), 0.1, 0.4, 0, false, r);
    instruments.marimba(b, Math.round(0.2 * RATE), noteFreq('c4'), 0.1, 0.4, 0, false, r);
    return fadeTail(mono(b), 0.08);
  },
  // Camera: a shutter's click-clack, two bright noise ticks and a small mechanical ring.
  'Sounds/Camera': () => {
    const b = buffer(0.35);
    const r = rng(13);
    const tick = (start, gain, tone) => {
      let prev = 0, bp = 0;
      for (let i = 0; i < 0.06 * RATE; i++) {
        const t = i / RATE, j = Math.round(start * RATE) + i;
        if (j >= b[0].length) break;
        const x = r() * 2 - 1;
        const hp = x - prev; prev = x;
        bp += 0.5 * (hp - bp);
        const v = gain * Math.exp(-t * 90) * (bp + 0.4 * Math.sin(2 * Math.PI * tone * t));
        b[0][j] += v; b[1][j] += v;
      }
    };
    tick(0, 1, 2400);
    tick(0.075, 0.75, 1800);
    return fadeTail(mono(reverb(b, 0.12, 0.4)), 0.05);
  },
};

export function renderEffect(name) {
  return normalise(EFFECTS[name](), 0.8);
}
