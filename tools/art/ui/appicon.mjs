// The app icon: a cheerful doll face with a sparkle on a rounded sky tile. Written as
// "AppIcon/pennywhim_<size>" for desktop (also what the window shows) and
// "AppIcon/android/mipmap-<density>/ic_launcher" for Android launchers.
import { svg } from './style.mjs';

export const DESKTOP_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];
export const ANDROID = { mdpi: 48, hdpi: 72, xhdpi: 96, xxhdpi: 144, xxxhdpi: 192 };

export function appIconSvg(detail = true) {
  const L = '#4a2f6b';
  const face = `<ellipse cx="512" cy="560" rx="270" ry="250" fill="#ffe1cc" stroke="${L}" stroke-width="26"/>`;
  const backHair = `<path d="M210 620q-40-360 302-380q342 20 302 380q-20 120-70 150l-30-230h-404l-30 230q-50-30-70-150z" fill="#f6a03c" stroke="${L}" stroke-width="26" stroke-linejoin="round"/>`;
  const bangs = `<path d="M236 520q10-250 276-260q266 10 276 260q-70-60-110-140q-40 90-140 110q40-50 40-110q-70 110-220 130q30-40 30-90q-70 60-152 100z" fill="#ffb457" stroke="${L}" stroke-width="26" stroke-linejoin="round"/>` +
    `<path d="M380 330q70-40 170-30" fill="none" stroke="#ffffff" stroke-width="22" stroke-linecap="round" opacity="0.85"/>`;
  const eye = (x) => `<ellipse cx="${x}" cy="600" rx="48" ry="62" fill="#ffffff" stroke="${L}" stroke-width="18"/>` +
    `<ellipse cx="${x + 6}" cy="612" rx="34" ry="46" fill="#4f9cf0" stroke="${L}" stroke-width="12"/>` +
    `<circle cx="${x - 8}" cy="590" r="14" fill="#ffffff"/>`;
  const blush = `<ellipse cx="330" cy="690" rx="44" ry="26" fill="#ff9fb8" opacity="0.8"/><ellipse cx="694" cy="690" rx="44" ry="26" fill="#ff9fb8" opacity="0.8"/>`;
  const mouth = `<path d="M470 700q42 50 84 0q-10 44-42 44t-42-44z" fill="#e8506a" stroke="${L}" stroke-width="14" stroke-linejoin="round"/>`;
  const sparkle = `<path d="M800 150q16 70 84 86q-68 16-84 86q-16-70-84-86q68-16 84-86z" fill="#ffd84d" stroke="#ffffff" stroke-width="16" stroke-linejoin="round"/>`;
  const tile = `<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#c9a6ff"/></linearGradient></defs>` +
    `<rect x="24" y="24" width="976" height="976" rx="220" fill="url(#bg)" stroke="#ffffff" stroke-width="20"/>`;
  // Small sizes drop the fine details that would only blur.
  const inner = backHair + face + bangs + eye(410) + eye(614) + (detail ? blush : '') + mouth + (detail ? sparkle : '');
  return svg(1024, 1024, tile + inner);
}

export async function cookAppIcon(cook) {
  const jobs = [];
  for (const n of DESKTOP_SIZES) jobs.push([`AppIcon/pennywhim_${n}`, n]);
  for (const [d, n] of Object.entries(ANDROID)) jobs.push([`AppIcon/android/mipmap-${d}/ic_launcher`, n]);
  jobs.push(['AppIcon/android/playstore_512', 512]);
  // The same face, large, for the intro screen's opening.
  jobs.push(['UI/Logo', 600]);
  await Promise.all(jobs.map(async ([path, n]) => {
    const img = await cook.raster(appIconSvg(n >= 48), { width: n, height: n }, `app icon ${n}px`);
    await cook.writeSprite(path, img);
  }));
}
