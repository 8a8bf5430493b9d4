// Runs before the app starts (emscripten --pre-js). The data directory is IndexedDB's: read into
// memory before main, written back by Module.pwSyncData, which the app's storage awaits after
// every change (platform/storage/DurableWeb.cpp). A journey run gets its arguments and script
// from the page (Module.pwJourney and Module.arguments, set by page/pennywhim-page.js).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  FS.mkdir('/gallery');
  ENV.PENNYWHIM_DATA_DIR = '/data';
  ENV.PENNYWHIM_GALLERY_DIR = '/gallery';
  // Where the shell's resources hold libthai's dictionary (cmake/WebApp.cmake).
  ENV.LIBTHAI_DICTDIR = '/resources/libthai';
  // The resources come in groups (page/pennywhim-groups.js): the shell's before main, the rest
  // into the same folder as they arrive.
  const groups = window.pwGroups;
  groups.attach(function (path, bytes) {
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes, { canOwn: true });
  });
  addRunDependency('pw-shell');
  groups.beforeStart().then(function (missing) {
    if (!missing.length) removeRunDependency('pw-shell');
    else abort('the app\'s resources did not arrive: ' + missing.join(', '));
  });
  addRunDependency('pw-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('pennywhim: the saved works could not be read: ' + error);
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

// One write-back at a time; each caller waits for one that starts after its change.
let pwSyncChain = Promise.resolve();
Module.pwSyncData = function () {
  const run = pwSyncChain.then(() => new Promise((resolve, reject) => {
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }));
  pwSyncChain = run.catch(() => {});
  return run;
};
