// Renders one song of songs.mjs to 16-bit WAV bytes in a worker thread, so the loops cook in
// parallel.
import { parentPort, workerData } from 'node:worker_threads';
import { encodeWav } from '../../cook/lib/wav.mjs';
import { RATE } from './synth.mjs';
import { SONGS } from './songs.mjs';
import { renderSong } from './music.mjs';

const { name } = workerData;
const { channels, seconds } = renderSong(SONGS[name], `tools/art/sounds/songs.mjs "${name}"`);
const wav = encodeWav(channels, RATE);
parentPort.postMessage({ seconds, wav }, [wav.buffer]);
