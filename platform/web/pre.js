// Runs before the app starts (emscripten --pre-js). The data directory is IndexedDB's: read into
// memory before main, written back by Module.pwSyncData, which the app's storage awaits after
// every change (platform/storage/DurableWeb.cpp); whether the browser cleared it between visits
// is left for platform/storage/KeepingWeb.cpp. A journey run gets its arguments and script
// from the page (Module.pwJourney and Module.arguments, set by page/pennywhim-page.js).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  pwForgetReplacedFiles();
  pwWatchWriteBacks();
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
    // A browser clearing a site's storage clears all of IndexedDB at once; the marker, kept in
    // localStorage, which that leaves, says that works were stored. Said once: the marker goes
    // until works are stored again.
    if (!error && pwWorksMarker.read() && pwDataIsEmpty()) {
      Module.pwStorageCleared = true;
      pwWorksMarker.write(false);
    }
    // A journey's seed (page/pennywhim-page.js checked its paths): the data directory it starts on.
    if (Module.pwJourney && Module.pwSeed) {
      Module.pwSeed.forEach(function (file) {
        const at = '/data/' + file.path;
        FS.mkdirTree(at.slice(0, at.lastIndexOf('/')));
        FS.writeFile(at, file.bytes);
      });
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

// Storage writes a file whole beside it and renames it over the old one. This emscripten's memory
// file system keeps the file so replaced in its table of names: once the new file is deleted, the
// name finds the old one again, though no listing shows it (so the next write-back takes it out
// of IndexedDB while the running app still reads it). A recovery record written twice and then
// removed by a normal leave came back that way at the next start in the same page and asked to be
// continued. The replaced file leaves the table with the rename, as on any other file system.
function pwForgetReplacedFiles() {
  const rename = FS.rename;
  FS.rename = function (from, to) {
    let replaced = null;
    try {
      replaced = FS.lookupPath(to).node;
    } catch (e) {
      // Nothing there yet: nothing is replaced.
    }
    rename(from, to);
    if (replaced && FS.lookupPath(to).node !== replaced) FS.hashRemoveNode(replaced);
  };
}

// One write-back at a time; each caller waits for one that starts after its change.
let pwSyncChain = Promise.resolve();
// IDBFS writes a write-back in one transaction, so a refused one leaves IndexedDB as it was. But
// it hears of a refusal only by a failed request (and then reports no error), never by an abort:
// a full quota aborts the transaction at its commit, and the write-back would never end. So the
// write-back's transactions are watched here too.
// (IDBFS is defined after this file, so the watch is set up before the mount, in preRun.)
let pwSyncRefused = null;
let pwSyncPuts = new Map();
function pwWatchWriteBacks() {
  const pwGetDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
  pwGetDB(name, function (error, db) {
    if (db && !db.pwWatched) {
      db.pwWatched = true;
      const transaction = db.transaction;
      db.transaction = function (stores, mode) {
        const t = transaction.apply(db, arguments);
        if (mode === 'readwrite') {
          // What the write-back puts, and the time of each change, to take back if refused.
          const objectStore = t.objectStore;
          t.objectStore = function () {
            const store = objectStore.apply(t, arguments);
            const put = store.put;
            store.put = function (entry, path) {
              pwSyncPuts.set(path, entry.timestamp);
              return put.apply(store, arguments);
            };
            return store;
          };
          const refuse = () => pwSyncRefused && pwSyncRefused(t.error || new Error('IndexedDB refused the write'));
          t.addEventListener('abort', refuse);
          // IDBFS would go on with the rest and commit a torn write-back: all of it or none.
          t.addEventListener('error', () => {
            refuse();
            try { t.abort(); } catch (e) {}
          });
        }
        return t;
      };
    }
    callback(error, db);
  });
  };
}
// What the browser refused is not kept: each file or folder the refused write-back put goes back
// to what IndexedDB holds (or away, if it holds none), as a failed write on the desktop leaves the
// old file. Left in memory, a refused change would go into every later write-back and have each
// refused in turn, even one that deletes a work to make room. A file changed again since is left
// to the write-back that follows.
function pwTakeBack(puts, done) {
  IDBFS.getDB('/data', function (error, db) {
    if (error) return done();
    const t = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
    const store = t.objectStore(IDBFS.DB_STORE_NAME);
    // Deepest first: a folder goes after what was in it.
    Array.from(puts.keys()).sort().reverse().forEach(function (path) {
      store.get(path).onsuccess = function (event) {
        const kept = event.target.result;
        try {
          const now = FS.stat(path);
          if (FS.isDir(now.mode)) {
            // (A folder's time changes with what goes in or out of it.)
            if (!kept) FS.rmdir(path);
          } else if (now.mtime.getTime() === puts.get(path).getTime()) {
            if (!kept) {
              FS.unlink(path);
            } else {
              FS.writeFile(path, kept.contents);
              FS.utime(path, kept.timestamp, kept.timestamp);
            }
          }
        } catch (e) {
          // Gone since, or a folder with something new in it: the next write-back has it.
        }
      };
    });
    t.oncomplete = t.onerror = t.onabort = function () { done(); };
  });
}

Module.pwSyncData = function () {
  const run = pwSyncChain.then(() => new Promise((resolve, reject) => {
    let refusal = null;
    let ended = false;
    const end = (error) => {
      if (ended) return;
      ended = true;
      pwSyncRefused = null;
      if (!error) return resolve();
      pwTakeBack(pwSyncPuts, () => reject(error));
    };
    pwSyncPuts = new Map();
    pwSyncRefused = (error) => { refusal = refusal || error; end(refusal); };
    FS.syncfs(false, (error) => end(error || refusal));
  })).then(() => { pwWorksMarker.write(pwDataHoldsWorks()); });
  pwSyncChain = run.catch(() => {});
  return run;
};
