// Cooks the sounds: the five effects as 16-bit WAV ("Sounds/<Name>.wav") and the four music
// loops as Ogg Vorbis ("Music/<Name>.ogg", encoded by oggenc from a 16-bit WAV render).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { runFamily, encodeWav } from '../../cook/lib/index.mjs';
import { RATE } from './synth.mjs';
import { EFFECTS, renderEffect } from './effects.mjs';
import { SONGS } from './songs.mjs';
import { Worker } from 'node:worker_threads';

const run = promisify(execFile);

runFamily(import.meta.url, async (cook, args) => {
  for (const name of Object.keys(EFFECTS)) cook.writeFile(`${name}.wav`, encodeWav(renderEffect(name), RATE));

  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pw-music-'));
  try {
    await Promise.all(Object.entries(SONGS).map(async ([name, song]) => {
      const { seconds, wav } = await renderInWorker(name);
      const base = path.join(tmp, name.replace(/\//g, '_'));
      fs.writeFileSync(`${base}.wav`, wav);
      try {
        // A fixed stream serial (oggenc picks a random one) keeps the cooked bytes the same each cook.
        await run('oggenc', ['-Q', '-q', '5', '-s', String(song.seed * 7919), '-o', `${base}.ogg`, `${base}.wav`]);
      } catch (err) {
        throw new Error(`oggenc failed on ${name} (is vorbis-tools installed?): ${err.message}`);
      }
      cook.writeFile(`${name}.ogg`, fs.readFileSync(`${base}.ogg`));
      if (args.rest.includes('--keep-wav')) cook.writeFile(`${name}.loop.wav`, fs.readFileSync(`${base}.wav`));
      console.log(`sounds: ${name} ${seconds.toFixed(2)} s loop at ${song.bpm} bpm`);
    }));
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

function renderInWorker(name) {
  return new Promise((resolve, reject) => {
    const w = new Worker(new URL('./song-worker.mjs', import.meta.url), { workerData: { name } });
    w.once('message', (m) => resolve({ seconds: m.seconds, wav: Buffer.from(m.wav) }));
    w.once('error', reject);
    w.once('exit', (code) => { if (code) reject(new Error(`rendering ${name} stopped with code ${code}`)); });
  });
}
