// Reading cooked resources back by path, the way the app looks them up: tables, sprites,
// atlas sprites (rebuilt to their untrimmed size) and animations.
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, createImage, crop, blit } from '../../cook/lib/index.mjs';

export class ResourceRoot {
  constructor(dir) {
    this.dir = dir;
    this.atlases = new Map();
    this.pages = new Map();
  }
  file(rel) { return path.join(this.dir, rel); }
  exists(rel) { return fs.existsSync(this.file(rel)); }
  json(resPath) {
    const f = this.file(`${resPath}.json`);
    if (!fs.existsSync(f)) return null;
    return JSON.parse(fs.readFileSync(f, 'utf8'));
  }
  hasSprite(resPath) { return this.exists(`${resPath}.png`); }
  sprite(resPath) { return decodePng(fs.readFileSync(this.file(`${resPath}.png`))); }
  atlas(resPath) {
    if (!this.atlases.has(resPath)) {
      const f = this.file(`${resPath}.atlas.json`);
      this.atlases.set(resPath, fs.existsSync(f) ? JSON.parse(fs.readFileSync(f, 'utf8')) : null);
    }
    return this.atlases.get(resPath);
  }
  page(atlasPath, index) {
    const key = `${atlasPath}#${index}`;
    if (!this.pages.has(key)) {
      const a = this.atlas(atlasPath);
      const dir = path.posix.dirname(atlasPath);
      this.pages.set(key, decodePng(fs.readFileSync(this.file(path.posix.join(dir, a.pages[index])))));
    }
    return this.pages.get(key);
  }
  // The sprite as drawn: its trimmed pixels put back at their offset inside the full size.
  atlasSprite(atlasPath, name) {
    const a = this.atlas(atlasPath);
    const s = a && a.sprites[name];
    if (!s) return null;
    const full = createImage(s.width, s.height);
    blit(full, crop(this.page(atlasPath, s.page), s.x, s.y, s.w, s.h), s.offsetX, s.offsetY);
    return full;
  }
  anim(resPath) {
    const f = this.file(`${resPath}.anim.json`);
    return fs.existsSync(f) ? JSON.parse(fs.readFileSync(f, 'utf8')) : null;
  }
}
