// Prints figures for the cooked sounds, as a listening check by numbers: length, peak and RMS
// level, clipped samples, and for each music loop how big the jump at the loop seam is
// compared with ordinary sample-to-sample steps (a click at the seam would stand far out).
//   node tools/art/sounds/measure.mjs <resource root>
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const root = process.argv[2];
if (!root) { console.error('usage: measure.mjs <resource root>'); process.exit(2); }

function decode(file) {
  const info = execFileSync('soxi', [file]).toString();
  const channels = parseInt(/Channels\s*:\s*(\d+)/.exec(info)[1], 10);
  const raw = execFileSync('sox', [file, '-t', 'raw', '-e', 'signed', '-b', '16', '-L', '-'], { maxBuffer: 1 << 30 });
  const s = new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);
  const n = s.length / channels;
  const ch = Array.from({ length: channels }, (_, c) => { const a = new Float32Array(n); for (let i = 0; i < n; i++) a[i] = s[i * channels + c] / 32768; return a; });
  const rate = parseInt(/Sample Rate\s*:\s*(\d+)/.exec(info)[1], 10);
  return { ch, rate };
}

const db = (v) => (v > 0 ? (20 * Math.log10(v)).toFixed(1) : '-inf');
const rows = [];
for (const dir of ['Sounds', 'Music']) {
  const d = path.join(root, dir);
  if (!fs.existsSync(d)) continue;
  for (const f of fs.readdirSync(d).sort()) {
    if (!/\.(wav|ogg)$/.test(f) || f.endsWith('.loop.wav')) continue;
    const { ch, rate } = decode(path.join(d, f));
    let peak = 0, sum = 0, clipped = 0, count = 0;
    const steps = [];
    let seam = 0;
    for (const c of ch) {
      for (let i = 0; i < c.length; i++) {
        const a = Math.abs(c[i]);
        peak = Math.max(peak, a); sum += c[i] * c[i]; count++;
        if (a >= 0.999) clipped++;
        if (i && i % 7 === 0) steps.push(Math.abs(c[i] - c[i - 1]));
      }
      seam = Math.max(seam, Math.abs(c[0] - c[c.length - 1]));
    }
    steps.sort((x, y) => x - y);
    const p99 = steps[Math.floor(steps.length * 0.99)] || 0;
    const median = steps[Math.floor(steps.length * 0.5)] || 0;
    rows.push({ clip: `${dir}/${f}`, seconds: (ch[0].length / rate).toFixed(2), channels: ch.length, peak_dB: db(peak), rms_dB: db(Math.sqrt(sum / count)), clipped,
      seam: dir === 'Music' ? `${seam.toFixed(4)} (median step ${median.toFixed(4)}, 99% ${p99.toFixed(4)})` : '' });
  }
}
console.table(rows);
