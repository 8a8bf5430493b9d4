// Runs before the app starts (emscripten --pre-js). The data directory is IndexedDB's: read into
// memory before main, written back by Module.pwSyncData, which the app's storage awaits after
// every change (platform/storage/DurableWeb.cpp); whether the browser cleared it between visits
// is left for platform/storage/KeepingWeb.cpp. A journey run gets its arguments and script
// from the page (Module.pwJourney and Module.arguments, set by page/pennywhim-page.js).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  FS.mkdir('/gallery');
  ENV.PENNYWHIM_DATA_DIR = '/data';
  ENV.PENNYWHIM_GALLERY_DIR = '/gallery';
  // Where the preloaded resources hold libthai's dictionary (cmake/WebApp.cmake).
  ENV.LIBTHAI_DICTDIR = '/resources/libthai';
  addRunDependency('pw-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('pennywhim: the saved works could not be read: ' + error);
    // A browser clearing a site's storage clears all of IndexedDB at once; the marker, kept in
    // localStorage, which that leaves, says that works were stored. Said once: the marker goes
    // until works are stored again.
    if (!error && pwWorksMarker.read() && pwDataIsEmpty()) {
      Module.pwStorageCleared = true;
      pwWorksMarker.write(false);
    }
    removeRunDependency('pw-data');
  });
  const journey = Module.pwJourney;
  if (journey) {
    FS.mkdir('/journey');
    FS.writeFile('/journey/' + journey.name, journey.text);
    // (No destructuring here: emscripten 3.1.6's minifier mangles it.)
    const env = journey.env || {};
    Object.keys(env).forEach(function (key) { ENV[key] = env[key]; });
  }
});

// Whether works were stored in this browser, outside IndexedDB (Module.pwStorageCleared above).
const pwWorksMarker = {
  key: 'pennywhim-works-stored',
  read: function () {
    try {
      return localStorage.getItem(this.key) === '1';
    } catch (error) {
      return false;  // no localStorage (a sandboxed frame): nothing can be said
    }
  },
  write: function (stored) {
    try {
      if (stored) localStorage.setItem(this.key, '1');
      else localStorage.removeItem(this.key);
    } catch (error) {
    }
  },
};

function pwEntries(folder) {
  try {
    return FS.readdir(folder).filter(function (name) { return name !== '.' && name !== '..'; });
  } catch (error) {
    return [];
  }
}

function pwDataIsEmpty() { return pwEntries('/data').length === 0; }

function pwDataHoldsWorks() {
  return ['Avatar', 'Scene', 'Movie'].some(function (store) {
    return pwEntries('/data/' + store).length > 0;
  });
}

// One write-back at a time; each caller waits for one that starts after its change.
let pwSyncChain = Promise.resolve();
Module.pwSyncData = function () {
  const run = pwSyncChain.then(() => new Promise((resolve, reject) => {
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  })).then(() => { pwWorksMarker.write(pwDataHoldsWorks()); });
  pwSyncChain = run.catch(() => {});
  return run;
};
