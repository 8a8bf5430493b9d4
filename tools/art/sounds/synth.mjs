// A small additive/subtractive synthesiser for the app's sounds and music: oscillators,
// envelopes, a few instruments, drums, and a loop renderer that makes tails wrap around so a
// loop is seamless. All sample values are floats; the caller scales and quantises.

export const RATE = 44100;

export function noteFreq(name) {
  // "c4", "f#5", "bb3"; a4 = 440 Hz.
  const m = /^([a-g])(#|b)?(-?\d)$/.exec(name);
  if (!m) throw new Error(`bad note "${name}"`);
  const base = { c: -9, d: -7, e: -5, f: -4, g: -2, a: 0, b: 2 }[m[1]];
  const acc = m[2] === '#' ? 1 : m[2] === 'b' ? -1 : 0;
  const semis = base + acc + (parseInt(m[3], 10) - 4) * 12;
  return 440 * Math.pow(2, semis / 12);
}

// Seeded random numbers so every cook makes the same sound.
export function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0; s ^= s >>> 17; s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
}

// Band-limited step correction for saw and pulse waves, so high notes do not alias harshly.
function polyBlep(t, dt) {
  if (t < dt) { t /= dt; return t + t - t * t - 1; }
  if (t > 1 - dt) { t = (t - 1) / dt; return t * t + t + t + 1; }
  return 0;
}

export const osc = {
  sine: (p) => Math.sin(2 * Math.PI * p),
  tri: (p) => 1 - 4 * Math.abs(((p + 0.25) % 1) - 0.5),
  saw: (p, dt) => 2 * p - 1 - polyBlep(p, dt),
  pulse: (p, dt, width = 0.5) => {
    let v = p < width ? 1 : -1;
    v += polyBlep(p, dt);
    v -= polyBlep((p + 1 - width) % 1, dt);
    return v;
  },
};

// Attack-decay-sustain-release envelope; `gate` = held time in seconds.
export function adsr(t, gate, a, d, s, r) {
  if (t < 0) return 0;
  let v;
  if (t < a) v = t / a;
  else if (t < a + d) v = 1 - (1 - s) * ((t - a) / d);
  else v = s;
  if (t > gate) {
    const held = gate < a ? gate / a : gate < a + d ? 1 - (1 - s) * ((gate - a) / d) : s;
    v = held * Math.max(0, 1 - (t - gate) / r);
  }
  return v;
}

// Instruments: each renders one note into `out` (Float32Array channels [L, R]) starting at
// sample `start`, wrapping past the end when `wrap` is set (for loops). Returns nothing.
function write(out, start, len, pan, fn, wrap) {
  const n = out[0].length;
  const gl = Math.cos((pan + 1) * Math.PI / 4), gr = Math.sin((pan + 1) * Math.PI / 4);
  for (let i = 0; i < len; i++) {
    let j = start + i;
    if (j >= n) { if (!wrap) break; j %= n; }
    if (j < 0) continue;
    const v = fn(i);
    out[0][j] += v * gl;
    out[1][j] += v * gr;
  }
}

export const instruments = {
  // Wooden mallet: sine with a quick bright overtone, exponential decay.
  marimba(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * (0.9 + dur * 0.2));
    // Decays as running products: Math.exp per sample made long loops slow to cook.
    const k1 = Math.exp(-5.5 / RATE), k2 = Math.exp(-30 / RATE);
    let e1 = 1, e2 = 1;
    const w = (2 * Math.PI * f) / RATE;
    write(out, start, len, pan, (i) => {
      const a = i < 88 ? i / 88 : 1;
      const v = vel * a * e1 * (Math.sin(w * i) + 0.35 * e2 * Math.sin(4 * w * i) + 0.12 * Math.sin(2 * w * i));
      e1 *= k1; e2 *= k2;
      return v;
    }, wrap);
  },
  // Glockenspiel / music box: inharmonic bell partials, long shimmering decay.
  bell(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * 1.6);
    const k1 = Math.exp(-3 / RATE), k2 = Math.exp(-7 / RATE), k3 = Math.exp(-12 / RATE);
    let e1 = 1, e2 = 1, e3 = 1;
    const w = (2 * Math.PI * f) / RATE;
    write(out, start, len, pan, (i) => {
      const a = i < 44 ? i / 44 : 1;
      const v = vel * a * (e1 * Math.sin(w * i) + 0.4 * e2 * Math.sin(2.76 * w * i) + 0.2 * e3 * Math.sin(5.4 * w * i));
      e1 *= k1; e2 *= k2; e3 *= k3;
      return v;
    }, wrap);
  },
  // Soft square lead with delayed vibrato, lowpassed.
  lead(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * (dur + 0.25));
    let ph = 0, lp = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      const vib = 1 + 0.006 * Math.min(1, Math.max(0, (t - 0.15) / 0.2)) * Math.sin(2 * Math.PI * 5.5 * t);
      const dt = (f * vib) / RATE;
      ph = (ph + dt) % 1;
      const raw = osc.pulse(ph, dt, 0.3);
      lp += 0.18 * (raw - lp);
      return vel * 0.55 * lp * adsr(t, dur, 0.01, 0.12, 0.7, 0.12);
    }, wrap);
  },
  // Whistle: sine with vibrato and a breath of noise.
  whistle(out, start, f, dur, vel, pan, wrap, r = Math.random) {
    const len = Math.floor(RATE * (dur + 0.2));
    let ph = 0, n = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      const vib = 1 + 0.008 * Math.sin(2 * Math.PI * 5 * t) * Math.min(1, t / 0.25);
      ph = (ph + (f * vib) / RATE) % 1;
      n += 0.05 * ((r() * 2 - 1) - n);
      return vel * (Math.sin(2 * Math.PI * ph) + 0.5 * n) * adsr(t, dur, 0.04, 0.1, 0.8, 0.15);
    }, wrap);
  },
  // Plucked string (Karplus-Strong): the ukulele of the scene loop.
  pluck(out, start, f, dur, vel, pan, wrap, r = Math.random) {
    const period = Math.max(2, Math.round(RATE / f));
    const buf = new Float32Array(period);
    for (let i = 0; i < period; i++) buf[i] = r() * 2 - 1;
    let idx = 0, prev = 0;
    const len = Math.floor(RATE * 1.2);
    write(out, start, len, pan, (i) => {
      const v = buf[idx];
      const next = 0.996 * 0.5 * (v + prev);
      prev = v;
      buf[idx] = next;
      idx = (idx + 1) % period;
      return vel * 0.8 * v * Math.min(1, i / 40);
    }, wrap);
  },
  // Round bass: triangle plus sine, short decay.
  bass(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * (dur + 0.1));
    let ph = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      ph = (ph + f / RATE) % 1;
      return vel * (0.7 * osc.tri(ph) + 0.5 * Math.sin(2 * Math.PI * ph)) * adsr(t, dur * 0.9, 0.005, 0.2, 0.6, 0.06);
    }, wrap);
  },
  // Warm pad: detuned saws through a slowly opening lowpass.
  pad(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * (dur + 0.6));
    const phs = [0, 0.33, 0.66];
    const det = [1, 1.004, 0.996];
    let lp = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      let v = 0;
      for (let k = 0; k < 3; k++) {
        const dt = (f * det[k]) / RATE;
        phs[k] = (phs[k] + dt) % 1;
        v += osc.saw(phs[k], dt);
      }
      lp += (0.02 + 0.03 * Math.min(1, t / 0.5)) * (v / 3 - lp);
      return vel * lp * adsr(t, dur, 0.35, 0.3, 0.8, 0.6);
    }, wrap);
  },
  kick(out, start, f, dur, vel, pan, wrap) {
    const len = Math.floor(RATE * 0.3);
    let ph = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      ph += (50 + 110 * Math.exp(-t * 30)) / RATE;
      return vel * Math.sin(2 * Math.PI * ph) * Math.exp(-t * 12);
    }, wrap);
  },
  clap(out, start, f, dur, vel, pan, wrap, r = Math.random) {
    const len = Math.floor(RATE * 0.25);
    let bp1 = 0, bp2 = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      // Three quick bursts then a tail: the hand-clap shape.
      const burst = t < 0.03 ? Math.exp(-((t % 0.01) * 300)) : 0.8 * Math.exp(-(t - 0.03) * 22);
      const x = r() * 2 - 1;
      bp1 += 0.35 * (x - bp1);
      bp2 += 0.08 * (bp1 - bp2);
      return vel * (bp1 - bp2) * 1.6 * burst;
    }, wrap);
  },
  shaker(out, start, f, dur, vel, pan, wrap, r = Math.random) {
    const len = Math.floor(RATE * 0.07);
    let prev = 0;
    write(out, start, len, pan, (i) => {
      const t = i / RATE;
      const x = r() * 2 - 1;
      const hp = x - prev;
      prev = x;
      return vel * 0.5 * hp * Math.min(1, t / 0.01) * Math.exp(-t * 60);
    }, wrap);
  },
};

// A stereo feedback-delay reverb (four combs into two allpasses per side), light and roomy.
export function reverb(ch, mix = 0.18, seconds = 1.2) {
  const out = [new Float32Array(ch[0].length), new Float32Array(ch[1].length)];
  const combs = [[1557, 1617, 1491, 1422], [1580, 1640, 1514, 1445]];
  const aps = [[225, 556], [248, 579]];
  for (let c = 0; c < 2; c++) {
    const x = ch[c], y = out[c];
    const fb = Math.pow(0.001, 1557 / (RATE * seconds));
    const bufs = combs[c].map((n) => ({ b: new Float32Array(n), i: 0, lp: 0 }));
    const ab = aps[c].map((n) => ({ b: new Float32Array(n), i: 0 }));
    for (let i = 0; i < x.length; i++) {
      let s = 0;
      for (const cb of bufs) {
        const v = cb.b[cb.i];
        cb.lp = v * 0.7 + cb.lp * 0.3;
        cb.b[cb.i] = x[i] * 0.25 + cb.lp * fb;
        cb.i = (cb.i + 1) % cb.b.length;
        s += v;
      }
      for (const a of ab) {
        const v = a.b[a.i];
        const o = -s + v;
        a.b[a.i] = s + v * 0.5;
        a.i = (a.i + 1) % a.b.length;
        s = o;
      }
      y[i] = x[i] + mix * s;
    }
  }
  return out;
}

// Runs `effect` over a periodic signal so its output is periodic too: the loop is processed
// twice in a row and the second pass kept, so the effect's state at the loop's start is the
// state it has at the loop's end.
export function loopEffect(ch, effect) {
  const n = ch[0].length;
  const twice = ch.map((c) => { const d = new Float32Array(2 * n); d.set(c, 0); d.set(c, n); return d; });
  const y = effect(twice);
  return y.map((c) => c.slice(n));
}

export function peak(ch) {
  let p = 0;
  for (const c of ch) for (let i = 0; i < c.length; i++) p = Math.max(p, Math.abs(c[i]));
  return p;
}

export function normalise(ch, target) {
  const p = peak(ch);
  if (!(p > 0)) throw new Error('silent render');
  const k = target / p;
  for (const c of ch) for (let i = 0; i < c.length; i++) c[i] *= k;
  return ch;
}
