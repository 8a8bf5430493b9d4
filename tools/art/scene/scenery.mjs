// The background pictures, one function per place, each drawing the whole 1080 x 1920 stage.
import { W, H, LW, mix, dark, light, rng, path, rect, circle, ellipse, group, sky, hill, cloud, sun,
  roundTree, pine, flower, star, sparkle, heart, room, window_, house } from './paint.mjs';

const meadow = (r, y0, n, colors = ['#ffffff', '#ffd1e8', '#fff3a6']) => {
  let out = '';
  for (let i = 0; i < n; i++) out += flower(40 + r() * (W - 80), y0 + r() * (H - y0 - 40), 0.9 + r() * 0.6, colors[i % colors.length]);
  return out;
};
const starsField = (r, n, h = H, big = 0.25) => {
  let out = '';
  for (let i = 0; i < n; i++) {
    const x = r() * W, y = r() * h;
    out += r() < big ? star(x, y, 10 + r() * 12, '#fff3a6') : circle(x, y, 2 + r() * 3.5, '#ffffff', null);
  }
  return out;
};

export const scenery = {
  park() {
    const r = rng(1);
    return sky('#7cc6f7', '#cdebff', 1200) + sun(860, 260, 110) + cloud(220, 300, 1.1) + cloud(560, 520, 0.8) + cloud(150, 760, 0.6) +
      hill(1050, 40, 1.5, '#8fd870', 0.5) + roundTree(170, 1120, 1.1) + roundTree(930, 1080, 0.9, '#5cc96a') +
      hill(1250, 50, 1.2, '#6cc95a', 2) + path('M380 1920Q520 1500 600 1262L700 1262Q680 1500 860 1920Z', '#f2d49b') +
      meadow(r, 1300, 40);
  },
  sky() {
    const r = rng(2);
    let out = sky('#5fb4f2', '#e6f5ff');
    const bands = ['#ff6b6b', '#ffa94d', '#ffe066', '#69db7c', '#4dabf7', '#9775fa'];
    bands.forEach((c, i) => { out += `<path d="M-60 1500A600 600 0 0 1 1140 1500" fill="none" stroke="${c}" stroke-width="46" transform="translate(0 ${i * 44})"/>`; });
    for (let i = 0; i < 9; i++) out += cloud(80 + r() * 920, 150 + i * 190, 0.6 + r() * 0.7);
    out += cloud(120, 1560, 1.3) + cloud(960, 1590, 1.3) + cloud(540, 1800, 1.6);
    for (let i = 0; i < 14; i++) out += sparkle(r() * W, r() * 1400, 10 + r() * 14);
    return out;
  },
  beach() {
    const r = rng(3);
    let out = sky('#6fc8ff', '#d6f1ff', 1000) + sun(200, 260, 95) + cloud(760, 300, 0.9) + cloud(460, 560, 0.6);
    out += rect(-10, 900, W + 20, 420, '#3fb6e0', 0, null);
    for (let y = 950; y < 1300; y += 70) for (let x = (y / 70) % 2 ? 40 : 100; x < W; x += 160) out += `<path d="M${x} ${y}q20 -14 40 0" fill="none" stroke="#d9f5ff" stroke-width="7" stroke-linecap="round"/>`;
    out += path('M-20 1320Q200 1270 420 1310T860 1300T1100 1290V1940H-20Z', '#ffe0a3');
    out += path('M-20 1320Q200 1270 420 1310T860 1300T1100 1290', 'none', '#ffffff', 18);
    out += rect(236, 1220, 14, 400, '#a0673a', 6) + path('M60 1260Q240 1080 430 1260Z', '#ff6f91') + path('M150 1260Q240 1110 330 1260Z', '#ffffff', null);
    out += path('M860 1620Q880 1380 840 1200', 'none', '#9c6a3a', 26) + ['M840 1200q-140 -40 -220 40', 'M840 1200q140 -50 220 30', 'M840 1200q-60 -120 -170 -120', 'M840 1200q70 -110 180 -100']
      .map((d) => path(d, 'none', '#3ca55c', 30)).join('');
    for (let i = 0; i < 8; i++) out += ellipse(80 + r() * 920, 1450 + r() * 420, 18, 12, ['#ffb3c7', '#ffffff', '#ffd6a5'][i % 3], '#c9886a', 4);
    return out;
  },
  bedroom() {
    let out = room('#ffd6e7', '#e8b88a', 1250, 'dots') + window_(340, 330, 400, 360, '#9fd8ff', '#ff9ec4');
    // bed, side on: tall headboard left, low footboard right, mattress, blanket and pillow
    out += rect(560, 960, 56, 420, '#b98cd9', 24) + rect(1000, 1120, 48, 260, '#b98cd9', 20);
    out += rect(590, 1130, 440, 90, '#ffffff', 24, '#8a6a9a') + rect(600, 1080, 150, 70, '#ffffff', 30, '#8a6a9a');
    out += path('M700 1140H1030V1270Q1030 1300 1000 1300H700Z', '#ff9ec4') + path('M700 1140H1030V1175H700Z', '#ffd1e3', null);
    out += rect(600, 1300, 440, 34, '#9a6fc0', 12) + rect(620, 1330, 26, 60, '#9a6fc0', 8) + rect(990, 1330, 26, 60, '#9a6fc0', 8);
    out += ellipse(300, 1600, 260, 110, '#a6e3ff', '#5a9cc7') + ellipse(300, 1600, 170, 66, '#d2f1ff', null);
    out += rect(70, 860, 200, 24, '#c58a52', 8) + rect(100, 790, 40, 70, '#ff8fab', 8) + rect(150, 770, 36, 90, '#8fd3ff', 8) + rect(196, 800, 44, 60, '#ffe066', 8);
    out += rect(110, 1040, 130, 210, '#ffe7b3', 16) + path('M110 1040L140 940H210L240 1040Z', '#ffb86b') + circle(175, 1120, 16, '#ffffff', null);
    out += star(880, 250, 34) + star(960, 420, 22) + star(140, 330, 26);
    return out;
  },
  classroom() {
    let out = room('#d8f0d0', '#d9a873', 1200, 'stripes') + rect(140, 260, 800, 480, '#2f6b4f', 20, '#7a5230', 24);
    out += `<g fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"><path d="M220 380l40 -60l40 60M230 360h60"/><path d="M340 320v60m0 -60q40 0 40 15q0 15 -40 15q50 0 50 15q0 15 -50 15"/><path d="M480 330q-40 -20 -40 25q0 45 40 25"/><circle cx="740" cy="420" r="60"/><path d="M600 600h160m-80 -40v80"/></g>`;
    out += `<g fill="none" stroke="#ffe066" stroke-width="8">${star(820, 330, 36, 'none', '#ffe066')}</g>` + rect(160, 740, 760, 26, '#b07a4a', 8);
    out += circle(900, 140, 70, '#ffffff', '#6f5a7a') + `<path d="M900 140v-44M900 140h30" stroke="#6f5a7a" stroke-width="8" stroke-linecap="round"/>`;
    for (const [x, y] of [[180, 1420], [640, 1420], [180, 1720], [640, 1720]]) out += rect(x, y - 150, 260, 40, '#e9b872', 10) + rect(x + 20, y - 110, 20, 130, '#8a5a3a', 6) + rect(x + 220, y - 110, 20, 130, '#8a5a3a', 6) + rect(x + 60, y - 190, 70, 40, '#ff8fab', 6);
    out += rect(60, 880, 180, 240, '#8fd3ff', 12) + circle(150, 980, 60, '#69db7c', '#2f8a4a');
    return out;
  },
  forest() {
    const r = rng(6);
    let out = sky('#bfe8c8', '#eef9e8', 1300);
    for (let i = 0; i < 5; i++) out += `<path d="M${200 + i * 180} 0L${120 + i * 200} 1500L${260 + i * 200} 1500Z" fill="#ffffff" opacity="0.25"/>`;
    for (let i = 0; i < 8; i++) out += pine(60 + i * 140, 1050, 0.9, '#5fae7f');
    out += hill(1050, 25, 2, '#7ccf7a', 1);
    for (let i = 0; i < 5; i++) out += roundTree(100 + i * 220, 1280 + (i % 2) * 40, 1.2, i % 2 ? '#46b35a' : '#3aa256');
    out += hill(1330, 35, 1.6, '#5dbb5a', 0.3);
    for (let i = 0; i < 6; i++) { const x = 80 + r() * 920, y = 1450 + r() * 400; out += rect(x - 10, y - 30, 20, 34, '#fff3e0', 6, '#b08a6a', 5) + path(`M${x - 40} ${y - 28}Q${x} ${y - 90} ${x + 40} ${y - 28}Z`, '#ff6b6b') + circle(x - 12, y - 50, 7, '#ffffff', null) + circle(x + 14, y - 44, 5, '#ffffff', null); }
    out += meadow(r, 1400, 16, ['#fff3a6', '#ffffff']);
    return out;
  },
  snow() {
    const r = rng(7);
    let out = sky('#a9d4f5', '#eaf6ff', 1200) + cloud(250, 260, 0.9, '#ffffff', '#8fb3d9') + cloud(820, 420, 0.7, '#ffffff', '#8fb3d9');
    out += hill(1000, 50, 1.2, '#eaf4ff', 0.8);
    for (let i = 0; i < 6; i++) out += pine(90 + i * 180, 1060 + (i % 2) * 30, 0.9, '#3f9a74', true);
    out += hill(1250, 40, 1.5, '#ffffff', 2.2);
    out += circle(780, 1560, 130, '#ffffff', '#9ab7d6') + circle(780, 1380, 90, '#ffffff', '#9ab7d6') + circle(750, 1365, 10, '#3a3046', null) + circle(810, 1365, 10, '#3a3046', null) +
      path('M780 1390l60 12l-60 10Z', '#ff8a3d') + rect(700, 1280, 160, 22, '#3a3046', 8) + rect(730, 1200, 100, 90, '#3a3046', 10) + path('M700 1450q80 30 160 0', 'none', '#ff5a5a', 26);
    for (let i = 0; i < 90; i++) out += circle(r() * W, r() * H, 4 + r() * 9, '#ffffff', null);
    return out;
  },
  space() {
    const r = rng(8);
    let out = sky('#141a3d', '#3b2a6b') + starsField(r, 160);
    out += circle(260, 1450, 190, '#ff9f6b', '#a8502a') + `<ellipse cx="260" cy="1450" rx="320" ry="70" fill="none" stroke="#ffd6a5" stroke-width="22" transform="rotate(-18 260 1450)"/>` + circle(200, 1390, 40, '#ffc29b', null);
    out += circle(860, 420, 120, '#e9ecf5', '#8a90b0') + circle(820, 390, 24, '#c6cbe0', null) + circle(900, 470, 16, '#c6cbe0', null) + circle(880, 370, 12, '#c6cbe0', null);
    out += circle(760, 1020, 70, '#69db7c', '#2f8a4a') + circle(170, 640, 46, '#74c0fc', '#2f6a9c');
    out += path('M560 800l30 -80l30 80l-30 40Z', '#ffffff') + path('M560 800l-30 40h30Z', '#ff6b6b') + path('M620 800l30 40h-30Z', '#ff6b6b') + circle(590, 770, 12, '#74c0fc', '#2f6a9c', 4);
    return out;
  },
  city() {
    const r = rng(9);
    let out = sky('#8fd0ff', '#e4f4ff', 1300) + sun(180, 230, 80) + cloud(700, 260, 0.8);
    const cols = ['#ffb3c7', '#a5d8ff', '#ffe066', '#b2f2bb', '#d0bfff', '#ffc9a3'];
    let x = -20;
    for (let i = 0; x < W; i++) {
      const w = 150 + r() * 90, h = 380 + r() * 420, c = cols[i % cols.length];
      out += rect(x, 1320 - h, w, h + 20, c, 10);
      for (let yy = 1320 - h + 40; yy < 1260; yy += 90) for (let xx = x + 25; xx < x + w - 40; xx += 60) out += rect(xx, yy, 34, 50, '#fff8d6', 6, dark(c, 0.3), 4);
      x += w + 10;
    }
    out += rect(-10, 1320, W + 20, 140, '#c9c9d6', 0, '#7a7a90') + rect(-10, 1460, W + 20, 480, '#5c5f73', 0, null);
    for (let xx = 20; xx < W; xx += 200) out += rect(xx, 1680, 110, 20, '#ffffff', 6, null);
    for (const tx of [150, 620]) out += roundTree(tx, 1400, 0.6);
    return out;
  },
  underwater() {
    const r = rng(10);
    let out = sky('#4fc3e8', '#1f6fb0');
    for (let i = 0; i < 6; i++) out += `<path d="M${i * 220} 0L${i * 220 - 160} 1400L${i * 220 - 60} 1400L${i * 220 + 90} 0Z" fill="#ffffff" opacity="0.12"/>`;
    out += path('M-20 1600Q300 1540 540 1590T1100 1570V1940H-20Z', '#f3d9a4');
    for (let i = 0; i < 7; i++) { const x = 60 + i * 160 + r() * 40; out += path(`M${x} 1620Q${x - 40} 1450 ${x + 10} 1300Q${x + 40} 1200 ${x} 1120`, 'none', '#3fbf7a', 26); }
    out += path('M760 1620q-20 -120 30 -160q-40 -60 10 -100q50 20 30 80q60 -10 50 60q-10 80 -40 120Z', '#ff8fab') + path('M300 1620q0 -90 40 -110q10 -60 60 -50q20 60 -20 90q40 20 10 70Z', '#ffa94d');
    for (let i = 0; i < 40; i++) out += circle(r() * W, r() * 1500, 6 + r() * 16, 'none', '#d9f5ff', 4);
    out += path('M200 700q80 -60 160 0q-80 60 -160 0Zm-40 0l-40 -40v80Z', '#ffd43b') + circle(320, 690, 8, '#3a3046', null);
    out += path('M760 420q70 -50 140 0q-70 50 -140 0Zm140 0l40 -34v68Z', '#ff8787') + circle(790, 412, 7, '#3a3046', null);
    return out;
  },
  castle() {
    const r = rng(11);
    let out = sky('#b9a4ff', '#ffd9f0', 1300) + cloud(200, 300, 0.8, '#ffffff', '#a08ad9') + cloud(860, 200, 0.7, '#ffffff', '#a08ad9');
    for (let i = 0; i < 12; i++) out += sparkle(r() * W, r() * 900, 10 + r() * 12);
    out += hill(1250, 50, 1, '#8fd870', 1.5);
    const wall = '#f2e6ff', roof = '#ff7eb6';
    out += rect(290, 760, 500, 520, wall, 10);
    for (const [x, h] of [[200, 680], [790, 680], [470, 820]]) out += rect(x, 1280 - h, h === 820 ? 140 : 110, h, wall, 10) + path(`M${x - 20} ${1280 - h}L${x + (h === 820 ? 70 : 55)} ${1280 - h - 170}L${x + (h === 820 ? 160 : 130)} ${1280 - h}Z`, roof) + path(`M${x + (h === 820 ? 70 : 55)} ${1280 - h - 170}v-70l60 25l-60 25`, '#ffe066');
    out += path('M470 1280v-170q70 -90 140 0v170Z', '#b5764a');
    for (const x of [330, 690]) out += path(`M${x} 980v-60q30 -40 60 0v60Z`, '#a5d8ff', '#6f5a9a', 6);
    out += path('M400 1920Q480 1500 520 1290L560 1290Q620 1500 720 1920Z', '#f2d49b') + meadow(r, 1360, 30);
    return out;
  },
  shop() {
    let out = room('#fff1c9', '#d8c2a8', 1300, 'tiles');
    for (let i = 0; i < 9; i++) out += path(`M${i * 120} 0h120v120q-30 30 -60 0q-30 30 -60 0Z`, i % 2 ? '#ffffff' : '#ff6b6b');
    for (const y of [520, 820]) {
      out += rect(80, y, 920, 26, '#c58a52', 8);
      for (let x = 110; x < 980; x += 110) {
        const c = ['#ff8fab', '#74c0fc', '#ffd43b', '#69db7c', '#b197fc', '#ffa94d'][((x / 110) + y / 300) % 6 | 0];
        out += rect(x, y - 120, 80, 120, c, 14) + rect(x + 12, y - 140, 56, 28, '#ffffff', 8);
      }
    }
    out += rect(100, 1100, 880, 300, '#ffb3c7', 20) + rect(80, 1080, 920, 40, '#ffffff', 14) + rect(760, 980, 160, 110, '#a5d8ff', 12) + rect(790, 1000, 100, 50, '#e7f7ff', 6);
    for (let x = 160; x < 660; x += 120) out += circle(x, 1050, 38, ['#ff6b6b', '#ffd43b', '#69db7c', '#ffa94d', '#b197fc'][(x / 120) % 5 | 0]);
    return out;
  },
  kitchen() {
    let out = room('#d3f2ff', '#f0c987', 1250, 'tiles');
    // wall cupboards, counter with oven and hob, kettle, fridge
    out += rect(60, 160, 620, 300, '#ffffff', 16, '#7a8ca0') + `<line x1="370" y1="160" x2="370" y2="460" stroke="#7a8ca0" stroke-width="6"/>` + circle(340, 420, 9, '#7a8ca0', null) + circle(400, 420, 9, '#7a8ca0', null);
    out += rect(60, 880, 640, 380, '#ffffff', 16, '#7a8ca0') + rect(40, 850, 680, 40, '#ff9f6b', 12);
    out += rect(250, 940, 260, 250, '#4a4f66', 14) + rect(280, 970, 200, 120, '#7f86a8', 10, null) + rect(290, 1120, 180, 18, '#c0c4d8', 9, null);
    out += ellipse(320, 848, 54, 10, '#2f3246', null) + ellipse(440, 848, 54, 10, '#2f3246', null);
    out += path('M390 846Q380 760 440 745Q500 760 490 846Z', '#ff6b6b') + path('M488 790l40 -22', 'none', '#ff6b6b', 14) + rect(428, 724, 24, 22, '#3a3046', 8);
    out += path('M430 700q20 -40 0 -70M470 690q20 -40 0 -70', 'none', '#ffffff', 8);
    out += rect(760, 480, 260, 780, '#e9f6ff', 24, '#6f8aa8') + `<line x1="760" y1="760" x2="1020" y2="760" stroke="#6f8aa8" stroke-width="6"/>` + rect(790, 560, 20, 140, '#6f8aa8', 8, null) + rect(790, 820, 20, 200, '#6f8aa8', 8, null);
    out += circle(900, 600, 22, '#ffd43b') + star(940, 660, 22, '#ff8fab', '#b24a7c');
    out += ellipse(540, 1560, 330, 90, '#ffd8a8', '#b07a4a') + rect(300, 1560, 30, 260, '#b07a4a', 8) + rect(750, 1560, 30, 260, '#b07a4a', 8) + ellipse(540, 1520, 90, 30, '#ffffff', '#8a90b0') + circle(520, 1490, 30, '#ff6b6b') + circle(570, 1495, 26, '#69db7c');
    return out;
  },
  playground() {
    const r = rng(14);
    let out = sky('#87cefa', '#dff3ff', 1200) + sun(880, 220, 90) + cloud(260, 340, 0.9);
    out += hill(1150, 30, 1, '#8fd870', 0.2);
    out += rect(140, 760, 24, 520, '#ff6b6b', 8) + rect(520, 760, 24, 520, '#ff6b6b', 8) + rect(120, 740, 440, 30, '#ff6b6b', 12);
    for (const x of [230, 400]) out += `<line x1="${x}" y1="770" x2="${x}" y2="1120" stroke="#6f5a7a" stroke-width="6"/><line x1="${x + 50}" y1="770" x2="${x + 50}" y2="1120" stroke="#6f5a7a" stroke-width="6"/>` + rect(x - 12, 1110, 74, 22, '#ffd43b', 8);
    out += rect(700, 900, 30, 420, '#74c0fc', 8) + rect(860, 900, 30, 420, '#74c0fc', 8) + rect(690, 880, 210, 40, '#74c0fc', 10) + path('M880 920L1060 1300L1000 1320L850 980Z', '#ffd43b');
    out += hill(1380, 30, 1.3, '#6cc95a', 1.5) + ellipse(360, 1700, 280, 110, '#ffe0a3', '#c99a5a') + rect(300, 1620, 60, 50, '#ff8fab', 10) + path('M450 1650l50 -70l50 70Z', '#74c0fc');
    out += meadow(r, 1420, 18);
    return out;
  },
  farm() {
    const r = rng(15);
    let out = sky('#9ad8ff', '#f0faff', 1150) + sun(160, 240, 90) + cloud(760, 300, 0.9);
    out += hill(1000, 30, 1.2, '#b8e07a', 0.4) + hill(1100, 40, 0.8, '#e8d36a', 2);
    out += rect(560, 700, 400, 460, '#e8554e', 10) + path('M520 710L760 500L1000 710Z', '#b33a3a') + rect(690, 900, 140, 260, '#ffffff', 8) + path('M690 900l140 260M830 900l-140 260', 'none', '#b33a3a', 10) + rect(710, 760, 100, 80, '#ffffff', 8);
    out += hill(1250, 35, 1.5, '#7ccf5a', 1.2);
    for (let x = 0; x < W; x += 90) out += rect(x, 1260, 24, 150, '#ffffff', 8, '#9a7a6a');
    out += rect(-10, 1290, W + 20, 22, '#ffffff', 6, '#9a7a6a') + rect(-10, 1350, W + 20, 22, '#ffffff', 6, '#9a7a6a');
    out += meadow(r, 1450, 26);
    return out;
  },
  desert() {
    const r = rng(16);
    let out = sky('#ffc58f', '#fff0d9', 1300) + sun(780, 330, 130);
    out += hill(1050, 60, 0.9, '#f7c97e', 0.4) + hill(1250, 70, 0.7, '#f2b766', 2.4);
    const cactus = (x, y, s) => path(`M${x - 30 * s} ${y}v${-260 * s}q0 -30 30 -30q30 0 30 30v${260 * s}Z`, '#58b368') + path(`M${x - 30 * s} ${y - 130 * s}h${-50 * s}q-20 0 -20 -20v${-60 * s}q0 -20 20 -20q20 0 20 20v${50 * s}h${30 * s}Z`, '#58b368') + path(`M${x + 30 * s} ${y - 170 * s}h${50 * s}q20 0 20 -20v${-50 * s}q0 -20 -20 -20q-20 0 -20 20v${40 * s}h${-30 * s}Z`, '#58b368');
    out += cactus(220, 1420, 1) + cactus(860, 1560, 0.8) + cactus(560, 1300, 0.5);
    out += hill(1600, 40, 1, '#f7d394', 1);
    for (let i = 0; i < 10; i++) out += ellipse(r() * W, 1650 + r() * 250, 20 + r() * 20, 10, '#c9a06a', null);
    return out;
  },
  mountains() {
    let out = sky('#8ecdf7', '#e9f6ff', 1200) + cloud(800, 260, 0.8) + cloud(220, 420, 0.6);
    const peak = (x, y, w, h, c) => path(`M${x - w} ${y}L${x} ${y - h}L${x + w} ${y}Z`, c) + path(`M${x - w * 0.3} ${y - h * 0.7}L${x} ${y - h}L${x + w * 0.3} ${y - h * 0.7}l${-w * 0.1} 30l${-w * 0.1} -20l${-w * 0.1} 30Z`, '#ffffff', null);
    out += peak(250, 1150, 360, 620, '#9aa7d9') + peak(760, 1150, 420, 760, '#8090cc') + peak(1080, 1150, 300, 480, '#a5b2e0');
    out += hill(1120, 25, 1, '#7ccf7a', 0.6) + rect(-10, 1260, W + 20, 240, '#5fb8e8', 0, '#3a8ac0');
    for (let x = 60; x < W; x += 220) out += `<path d="M${x} 1340h90M${x + 60} 1420h90" stroke="#d9f5ff" stroke-width="8" stroke-linecap="round"/>`;
    out += hill(1520, 30, 1.4, '#6cc95a', 1) + pine(120, 1700, 0.9) + pine(950, 1760, 1.1) + meadow(rng(17), 1600, 20);
    return out;
  },
  nighttown() {
    const r = rng(18);
    let out = sky('#1c2354', '#4a3f8f', 1400) + starsField(r, 90, 900) + circle(830, 260, 100, '#fff3b0', '#e0b84a') + circle(870, 230, 90, '#283070', null);
    out += hill(1200, 30, 1, '#3d5a8a', 0.3);
    const cols = ['#ff9aa2', '#a0c4ff', '#ffd6a5', '#caffbf', '#bdb2ff'];
    for (let i = 0; i < 5; i++) out += house(40 + i * 210, 1380 + (i % 2) * 30, 180, 200 + (i % 3) * 40, cols[i], dark(cols[i], 0.35), true);
    out += rect(-10, 1420, W + 20, 520, '#3a3f5c', 0, null) + rect(-10, 1420, W + 20, 90, '#5a5f80', 0, '#2a2f4a');
    for (let x = 40; x < W; x += 220) out += rect(x, 1700, 120, 22, '#ffe48a', 8, null);
    for (let x = 100; x < W; x += 300) out += rect(x, 1200, 16, 230, '#5c5f73', 6) + circle(x + 8, 1190, 26, '#ffe48a', '#c9a23a') + `<circle cx="${x + 8}" cy="1190" r="70" fill="#ffe48a" opacity="0.18"/>`;
    return out;
  },
  garden() {
    const r = rng(19);
    let out = sky('#a5dcff', '#f2fbff', 1000) + cloud(300, 260, 0.8) + sun(880, 200, 80);
    out += hill(900, 20, 1, '#9be07a', 0.5);
    for (let x = -20; x < W; x += 100) out += path(`M${x} 1150v-260l40 -40l40 40v260Z`, '#ffffff', '#b59a8a', 6);
    out += rect(-10, 960, W + 20, 24, '#ffffff', 8, '#b59a8a', 6) + rect(-10, 1080, W + 20, 24, '#ffffff', 8, '#b59a8a', 6);
    out += hill(1150, 25, 1.5, '#7ccf5a', 1);
    const big = (x, y, c) => { let o = `<line x1="${x}" y1="${y}" x2="${x}" y2="${y + 220}" stroke="#3d8f45" stroke-width="12"/>` + path(`M${x} ${y + 140}q-70 -20 -80 -70q60 0 80 70Z`, '#58b368'); for (let i = 0; i < 8; i++) { const a = (i / 8) * 2 * Math.PI; o += ellipse(x + Math.cos(a) * 44, y + Math.sin(a) * 44, 34, 34, c, dark(c, 0.3), 6); } return o + circle(x, y, 30, '#ffd43b', '#c98a1a', 6); };
    for (let i = 0; i < 7; i++) out += big(90 + i * 150, 1250 + (i % 2) * 200 + r() * 80, ['#ff8fab', '#ffa94d', '#b197fc', '#ff6b6b', '#74c0fc', '#ffffff', '#ff8fab'][i]);
    out += meadow(r, 1600, 30);
    return out;
  },
  candyland() {
    const r = rng(20);
    let out = sky('#ffc6e5', '#fff0f8', 1200) + cloud(260, 280, 0.9, '#ffffff', '#e48ab8') + cloud(840, 420, 0.7, '#ffffff', '#e48ab8');
    out += hill(1000, 50, 1.3, '#c8a2ff', 0.5);
    const lolly = (x, y, s, c) => rect(x - 10 * s, y, 20 * s, 330 * s, '#ffffff', 8 * s, '#c27aa6') + circle(x, y, 90 * s, c) + `<path d="M${x} ${y}m-60 0a60 60 0 0 1 60 -60a45 45 0 0 1 45 45a30 30 0 0 1 -30 30a18 18 0 0 1 -18 -18" transform="translate(${x} ${y}) scale(${s}) translate(${-x} ${-y})" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round"/>`;
    out += lolly(200, 900, 1, '#ff6fa8') + lolly(880, 960, 0.9, '#7ad7ff') + lolly(560, 1000, 0.6, '#ffd43b');
    out += hill(1300, 50, 1.1, '#ffa8d4', 2);
    for (let i = 0; i < 18; i++) { const x = r() * W, y = 1400 + r() * 480, c = ['#ff6b6b', '#69db7c', '#74c0fc', '#ffd43b'][i % 4]; out += group(rect(-34, -20, 68, 40, c, 20) + path('M-34 0l-24 -18v36Z', c) + path('M34 0l24 -18v36Z', c), `translate(${x.toFixed(0)} ${y.toFixed(0)}) rotate(${(r() * 60 - 30).toFixed(0)})`); }
    return out;
  },
  party() {
    const r = rng(21);
    let out = room('#e3d9ff', '#ffd6a5', 1300, 'stripes');
    for (let k = 0; k < 2; k++) { const y = 180 + k * 160; out += `<path d="M-20 ${y}Q540 ${y + 140} 1100 ${y}" fill="none" stroke="#8a6a9a" stroke-width="6"/>`; for (let i = 0; i < 10; i++) { const x = 20 + i * 110, yy = y + Math.sin((i / 9) * Math.PI) * 70 * 1.0; out += path(`M${x} ${yy}h70l-35 70Z`, ['#ff6b6b', '#ffd43b', '#69db7c', '#74c0fc', '#b197fc'][(i + k) % 5], null); } }
    for (let i = 0; i < 6; i++) { const x = 80 + r() * 920, y = 520 + r() * 420, c = ['#ff6fa8', '#74c0fc', '#ffd43b', '#69db7c', '#b197fc', '#ffa94d'][i]; out += `<path d="M${x} ${y + 90}q20 80 -10 170" fill="none" stroke="#8a6a9a" stroke-width="4"/>` + ellipse(x, y, 60, 76, c) + ellipse(x - 20, y - 28, 12, 20, '#ffffff', null); }
    out += ellipse(540, 1420, 420, 80, '#ffffff', '#b59ad0') + rect(150, 1420, 780, 200, '#ff9ec4', 0, null) + rect(360, 1240, 360, 150, '#fff3e0', 20, '#c29a7a') + rect(360, 1240, 360, 46, '#ff8fab', 20, '#c29a7a');
    for (let x = 420; x < 700; x += 70) out += rect(x, 1180, 16, 60, '#74c0fc', 6) + ellipse(x + 8, 1166, 9, 16, '#ffd43b', null);
    return out;
  },
  camping() {
    const r = rng(22);
    let out = sky('#20285e', '#5a4a9a', 1300) + starsField(r, 120, 1000) + circle(200, 250, 80, '#fff3b0', '#e0b84a');
    for (let i = 0; i < 9; i++) out += pine(i * 130, 1150 + (i % 3) * 30, 1, '#2d5a6a');
    out += hill(1200, 20, 1, '#3f7a5a', 0.5);
    out += path('M260 1500L520 1060L780 1500Z', '#ff9f43') + path('M520 1060L440 1500H600Z', '#b35a1a');
    out += path('M760 1660l80 -40l80 40', 'none', '#8a5530', 22) + path('M800 1630q40 -110 40 -180q40 60 40 180Z', '#ffd43b') + path('M815 1630q25 -60 25 -100q25 40 25 100Z', '#ff6b6b', null);
    out += `<circle cx="840" cy="1600" r="220" fill="#ffd43b" opacity="0.12"/>` + hill(1750, 20, 1.2, '#34634a', 1);
    return out;
  },
  theatre() {
    let out = rect(0, 0, W, H, '#3a1f4f', 0, null);
    for (let x = 0; x < W; x += 90) out += rect(x, 0, 60, 1400, '#5b2d7a', 0, null);
    out += `<path d="M540 0L200 1400H880Z" fill="#fff3b0" opacity="0.18"/>`;
    out += path('M-20 -20H420Q360 700 300 1380H-20Z', '#e03a4a') + path('M1100 -20H660Q720 700 780 1380H1100Z', '#e03a4a');
    for (const x of [80, 180, 280]) out += `<path d="M${x} 0Q${x + 20} 700 ${x - 10} 1380" fill="none" stroke="#b52a3a" stroke-width="10"/>`;
    for (const x of [1000, 900, 800]) out += `<path d="M${x} 0Q${x - 20} 700 ${x + 10} 1380" fill="none" stroke="#b52a3a" stroke-width="10"/>`;
    out += path('M-20 -20H1100V160Q980 220 860 160Q740 220 620 160Q500 220 380 160Q260 220 140 160Q40 220 -20 160Z', '#e03a4a');
    out += rect(-10, 1380, W + 20, 560, '#c98a52', 0, null) + rect(-10, 1380, W + 20, 40, '#e8b07a', 0, '#8a5a3a');
    for (let yy = 1480; yy < H; yy += 120) out += `<line x1="0" y1="${yy}" x2="${W}" y2="${yy}" stroke="#a86e3e" stroke-width="6"/>`;
    out += star(540, 560, 60, '#ffe066', '#c9a23a') + sparkle(420, 420, 24) + sparkle(680, 460, 18);
    return out;
  },
  library() {
    let out = room('#ffe8d1', '#b98a62', 1400, 'stripes');
    for (const y of [420, 760, 1100]) {
      out += rect(60, y, 960, 30, '#8a5a3a', 6);
      let x = 80; let k = 0;
      while (x < 980) { const w = 36 + ((k * 17) % 30), h = 170 + ((k * 29) % 70); const c = ['#ff6b6b', '#74c0fc', '#ffd43b', '#69db7c', '#b197fc', '#ffa94d', '#ff8fab'][k % 7]; out += rect(x, y - h, w, h, c, 6) + rect(x + 6, y - h + 20, w - 12, 10, '#ffffff', 4, null); x += w + 8; k++; }
    }
    out += rect(40, 100, 20, 1320, '#8a5a3a', 6) + rect(1020, 100, 20, 1320, '#8a5a3a', 6);
    out += ellipse(540, 1660, 330, 110, '#9ee0b8', '#4f9a70') + ellipse(540, 1660, 220, 66, '#c8f0d6', null);
    return out;
  },
};
