// A fixed set of worker threads that rasterise SVG and encode PNG in parallel, in front of the
// raster cache. Results come back as straight-alpha RGBA images.
import { Worker } from 'node:worker_threads';
import os from 'node:os';
import { createHash } from 'node:crypto';
import { RasterCache, rasterKey } from './cache.mjs';

function pngKey(img, level) {
  return createHash('sha256').update(`pw-png/1/${level}/${img.width}x${img.height}\n`).update(img.data).digest('hex');
}

export function defaultJobs() {
  const env = parseInt(process.env.PW_COOK_JOBS || '', 10);
  if (env > 0) return env;
  return Math.max(1, Math.min(6, (os.availableParallelism ? os.availableParallelism() : os.cpus().length)));
}

export class RasterPool {
  // jobs: worker count (default: cores, at most 6); cacheDir: where RasterCache keeps entries
  // (null = no cache).
  constructor({ jobs = defaultJobs(), cacheDir = null } = {}) {
    this.jobs = jobs;
    this.cache = new RasterCache(cacheDir);
    this.workers = [];
    this.idle = [];
    this.queue = [];
    this.pending = new Map();
    this.nextId = 1;
    this.rasterised = 0;
  }

  #spawn() {
    const w = new Worker(new URL('./worker.mjs', import.meta.url));
    w.on('message', (msg) => {
      const p = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      this.idle.push(w);
      this.#pump();
      if (msg.ok) p.resolve(msg); else p.reject(new Error(msg.error));
    });
    w.on('error', (err) => {
      for (const [id, p] of this.pending) if (p.worker === w) { this.pending.delete(id); p.reject(err); }
    });
    this.workers.push(w);
    this.idle.push(w);
  }

  #run(task, transfer = []) {
    return new Promise((resolve, reject) => {
      this.queue.push({ task: { ...task, id: this.nextId++ }, transfer, resolve, reject });
      this.#pump();
    });
  }

  #pump() {
    while (this.queue.length) {
      if (!this.idle.length) {
        if (this.workers.length < this.jobs) this.#spawn(); else return;
      }
      const w = this.idle.pop();
      const job = this.queue.shift();
      this.pending.set(job.task.id, { resolve: job.resolve, reject: job.reject, worker: w });
      w.postMessage(job.task, job.transfer);
    }
  }

  // Rasterise `svg` (see rasterizeSync for opts). `label` names the source in error messages.
  async rasterize(svg, opts = {}, label = 'SVG') {
    const key = rasterKey(svg, opts);
    const hit = this.cache.get(key);
    if (hit) return hit;
    let msg;
    try {
      msg = await this.#run({ kind: 'raster', svg, opts });
    } catch (err) {
      throw new Error(`${label}: ${err.message}`);
    }
    this.rasterised++;
    const img = { width: msg.width, height: msg.height, data: Buffer.from(msg.data) };
    this.cache.put(key, img);
    return img;
  }

  // Encodes in a worker; the image's pixels are copied, the caller keeps its buffer. Big pages
  // and backgrounds cost far more to deflate than to hash, so encodings are cached by content.
  async encodePng(img, level = 6) {
    const cached = this.cache.getBytes('png', pngKey(img, level));
    if (cached) return cached;
    const png = await this.#encode(img, level);
    this.cache.putBytes('png', pngKey(img, level), png);
    return png;
  }

  async #encode(img, level) {
    const copy = img.data.buffer.slice(img.data.byteOffset, img.data.byteOffset + img.data.byteLength);
    const msg = await this.#run({ kind: 'png', width: img.width, height: img.height, data: copy, level }, [copy]);
    return Buffer.from(msg.data);
  }

  async close() {
    await Promise.all(this.workers.map((w) => w.terminate()));
    this.workers = [];
    this.idle = [];
  }
}
