// One pool worker: rasterises SVG or encodes PNG on request from pool.mjs.
import { parentPort } from 'node:worker_threads';
import { rasterizeSync } from './raster.mjs';
import { encodePng } from './image.mjs';

parentPort.on('message', (task) => {
  try {
    if (task.kind === 'raster') {
      const img = rasterizeSync(task.svg, task.opts);
      const ab = img.data.buffer.slice(img.data.byteOffset, img.data.byteOffset + img.data.byteLength);
      parentPort.postMessage({ id: task.id, ok: true, width: img.width, height: img.height, data: ab }, [ab]);
    } else if (task.kind === 'png') {
      const img = { width: task.width, height: task.height, data: Buffer.from(task.data) };
      const png = encodePng(img, task.level);
      const ab = png.buffer.slice(png.byteOffset, png.byteOffset + png.byteLength);
      parentPort.postMessage({ id: task.id, ok: true, data: ab }, [ab]);
    } else {
      throw new Error(`unknown task ${task.kind}`);
    }
  } catch (err) {
    parentPort.postMessage({ id: task.id, ok: false, error: String(err && err.message ? err.message : err) });
  }
});
