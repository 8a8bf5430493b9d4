// Cooks the interface art: the UI atlas "UI/UI", the dark-mode buttons "UI/189" / "UI/190", the
// loading backgrounds and icons, the title art per language and the app icon.
import { runFamily, Atlas, fontFile } from '../../cook/lib/index.mjs';
import { uiSprites } from './sprites.mjs';
import { darkModeButtons, loadingArt, loadingIconFrames, LOADING_KEYS, BOB_FRAMES, BOB_SECONDS } from './screens.mjs';
import { cookTitles } from './titles.mjs';
import { cookAppIcon } from './appicon.mjs';

runFamily(import.meta.url, async (cook) => {
  const fonts = [fontFile('cherrybomb')];
  const sprites = uiSprites();
  const atlas = new Atlas('UI/UI');
  const images = await Promise.all(sprites.map((s) => cook.raster(s.svg, { width: s.w, height: s.h, fonts }, `tools/art/ui sprite "${s.name}"`)));
  sprites.forEach((s, i) => atlas.add(s.name, images[i], { border: s.border, trim: s.trim ?? true, source: 'tools/art/ui/sprites.mjs' }));
  const json = await cook.writeAtlas(atlas);

  const standalone = [...darkModeButtons(), ...loadingArt()];
  await Promise.all(standalone.map(async (s) => {
    const img = await cook.raster(s.svg, { width: s.w, height: s.h, fonts }, `tools/art/ui "${s.path}"`);
    await cook.writeSprite(s.path, img, s.meta || {});
  }));
  const frames = loadingIconFrames();
  const bob = new Atlas('UI/LoadingIconAni');
  const frameImages = await Promise.all(frames.map((f) => cook.raster(f.svg, { width: f.w, height: f.h }, `tools/art/ui loading frame "${f.name}"`)));
  frames.forEach((f, i) => bob.add(f.name, frameImages[i], { source: 'tools/art/ui/screens.mjs' }));
  await cook.writeAtlas(bob);
  for (const key of LOADING_KEYS) {
    cook.writeAnim(`UI/LoadingIconAni_${key}`, {
      atlas: 'UI/LoadingIconAni', loop: true,
      frames: Array.from({ length: BOB_FRAMES }, (_, i) => ({ sprite: `${key}_${i}`, duration: BOB_SECONDS })),
    });
  }
  await cookTitles(cook);
  await cookAppIcon(cook);
  console.log(`ui: atlas UI/UI holds ${Object.keys(json.sprites).length} sprites on ${json.pages.length} page(s)`);
});
