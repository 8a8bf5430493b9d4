// The cooker library: see tools/cook/README.md.
export { createImage, unpremultiply, opaqueBounds, crop, trim, blit, composite, extrude, encodePng, decodePng } from './image.mjs';
export { rasterizeSync } from './raster.mjs';
export { RasterPool, defaultJobs } from './pool.mjs';
export { RasterCache, rasterKey } from './cache.mjs';
export { Atlas } from './atlas.mjs';
export { checkSliceBorder } from './slice.mjs';
export { Cook } from './cook.mjs';
export { runFamily, parseArgs } from './family.mjs';
export { xmlEscape, svgDoc } from './svg.mjs';
export { encodeWav, decodeWav } from './wav.mjs';
export { FONTS, fontFile, letteringBody, renderLettering, missingGlyphs } from './lettering.mjs';
