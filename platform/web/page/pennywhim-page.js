// The page around the app: shows the download's real progress, starts the app, turns the
// browser's Back into the app's back key, lets sound start on the first touch and asks for
// storage that the browser keeps. With ?play=NAME.pwscript it plays the journey
// journeys/NAME.pwscript served beside it (in the app's language N with &language=N) and leaves the outcome in window.pwResult
// ({code, lines}); a test runner may set window.pwTouchDriver to receive the journey's touches.
// A journey may start on a data directory the runner serves: &seed=NAME copies the files that
// seeds/NAME/files.json lists into the data directory before the app starts (journeys only).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const bar = document.querySelector('#bar > div');
  const label = document.getElementById('loading-text');
  const canvas = document.getElementById('canvas');
  const log = [];
  window.pwLog = log;
  window.pwTimes = { navigation: performance.timeOrigin };

  const Module = {
    canvas,
    print: (text) => { log.push(text); console.log(text); },
    printErr: (text) => { log.push(text); console.error(text); },
    setStatus: () => {},
    onRuntimeInitialized: () => {
      window.pwTimes.runtime = performance.now();
      document.getElementById('loading').remove();
      window.pwKeep.started();
    },
    onExit: (code) => {
      window.pwResult = { code, lines: log.slice() };
    },
    onAbort: (what) => {
      window.pwResult = { code: 134, lines: log.concat(['abort: ' + what]) };
    },
  };
  window.Module = Module;
  // The shell's download, as it comes (pennywhim-groups.js); later groups show in the app's own
  // loading screen.
  window.pwGroups.onProgress = (name, loaded, total) => {
    if (name === 'shell' && total) bar.style.width = (100 * loaded / total).toFixed(1) + '%';
  };

  // The Back button (or gesture) of the browser is the app's back key; the page stays.
  history.pushState({ pennywhim: true }, '');
  window.addEventListener('popstate', () => {
    history.pushState({ pennywhim: true }, '');
    for (const type of ['keydown', 'keyup']) {
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27,
                                                     which: 27, bubbles: true }));
    }
  });

  // Browsers hold sound back until the first touch or key.
  const wakeSound = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  };
  for (const type of ['pointerdown', 'touchstart', 'keydown']) {
    window.addEventListener(type, wakeSound, { capture: true, passive: true });
  }

  // Works are kept in IndexedDB, which a browser may clear when it runs short unless asked not to.
  // The answer is read by the app (platform/storage/KeepingWeb.cpp): not granted, the settings
  // window says so and offers the backup.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then((granted) => { Module.pwPersisted = granted === true; },
                                     () => { Module.pwPersisted = false; });
  } else {
    Module.pwPersisted = false;
  }

  // One app at a time in this browser (pennywhim-keep.js), then the app itself.
  const start = () => window.pwKeep.beforeStart().then(() => {
    const script = document.createElement('script');
    script.src = 'pennywhim.js';
    document.body.appendChild(script);
  });
  // The files of a seed, each a path inside the data directory and its bytes. The names come from
  // the address and the served list, so each must be plain: letters, digits, '_', '-', '.', no
  // part that starts with a dot, nothing absolute; the files are only fetched under seeds/NAME/.
  const plainPath = /^(?:[A-Za-z0-9_-][A-Za-z0-9_.-]*\/)*[A-Za-z0-9_-][A-Za-z0-9_.-]*$/;
  function seeded(name) {
    if (name === null) return Promise.resolve([]);
    if (!/^[A-Za-z0-9_-]+$/.test(name)) return Promise.reject(new Error('seed: not a seed name: ' + name));
    const base = 'seeds/' + name + '/';
    const get = (file) => fetch(base + file).then((r) => {
      if (!r.ok) throw new Error(base + file + ': ' + r.status);
      return r;
    });
    return get('files.json').then((r) => r.json()).then((files) => {
      if (!Array.isArray(files) || !files.every((f) => typeof f === 'string' && plainPath.test(f))) {
        throw new Error(base + 'files.json: not a list of plain paths');
      }
      return Promise.all(files.map((file) => get(file).then((r) => r.arrayBuffer())
        .then((bytes) => ({ path: file, bytes: new Uint8Array(bytes) }))));
    });
  }

  const play = params.get('play');
  if (play) {
    if (!/^[A-Za-z0-9_.-]+\.pwscript$/.test(play)) {
      window.pwResult = { code: 2, lines: ['play: not a journey name: ' + play] };
      return;
    }
    fetch('journeys/' + play).then((r) => {
      if (!r.ok) throw new Error('journeys/' + play + ': ' + r.status);
      return r.text();
    }).then((text) => seeded(params.get('seed')).then((seed) => {
      Module.pwSeed = seed;
      return text;
    })).then((text) => {
      const env = {};
      for (const [key, value] of params) if (key.startsWith('PENNYWHIM_')) env[key] = value;
      Module.pwJourney = { name: play, text, env };
      // Read by emscripten when the script loads, before anything runs.
      Module.arguments = ['--play', '/journey/' + play, '--play-out', '/journey/out'];
      // &language=N plays it in the app's language N (0 English ... 13 Indonesian).
      const language = params.get('language');
      if (language && /^[0-9]{1,2}$/.test(language)) Module.arguments.push('--language', language);
      start();
    }).catch((error) => {
      window.pwResult = { code: 2, lines: [String(error)] };
    });
  } else {
    start();
  }
})();
