// Fetches the app's resources in the groups the build packed them in (groups/groups.json, made by
// platform/web/groups/pack-groups.mjs): the shell's before the app starts, a work screen's when it
// is first opened (the app's loading screen shows the bytes, platform/resources/ResourceGroupsWeb.cpp)
// and all of them in the background once the child is on the menu. Each download is read as a
// stream, so its progress is its real bytes. An arrived group's files are written under /resources
// into the app's file system as soon as the app has one (attach).
'use strict';
(function () {
  const groups = {};  // name -> { status: 'coming'|'here'|'failed', loaded, total, promise }
  let index = null;
  let write = null;  // (path, bytes) => void, once the app's file system is there
  const waiting = [];  // arrived groups' bytes waiting for it
  let arrived = 0;
  let background = null;

  let indexReady = null;
  function readIndex() {
    if (!indexReady) {
      indexReady = fetch('groups/groups.json').then((r) => {
        if (!r.ok) throw new Error('groups/groups.json: ' + r.status);
        return r.json();
      }).then((json) => { index = json; });
      indexReady.catch(() => { indexReady = null; });
    }
    return indexReady;
  }

  function unpack(name, bytes) {
    for (const [path, start, end] of index.groups[name].files) write(path, bytes.subarray(start, end));
    arrived += 1;
  }

  async function download(name, group) {
    const entry = index.groups[name];
    if (!entry) throw new Error('no resource group "' + name + '"');
    group.total = entry.bytes;
    const response = await fetch('groups/' + name + '.data');
    if (!response.ok) throw new Error('groups/' + name + '.data: ' + response.status);
    const bytes = new Uint8Array(entry.bytes);
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (group.loaded + value.length > bytes.length) throw new Error('groups/' + name + '.data is longer than its index says');
      bytes.set(value, group.loaded);
      group.loaded += value.length;
      if (window.pwGroups.onProgress) window.pwGroups.onProgress(name, group.loaded, group.total);
    }
    if (group.loaded !== bytes.length) throw new Error('groups/' + name + '.data ended early');
    return bytes;
  }

  // Starts a group's download unless it is here or coming (a failed one starts again).
  function fetchGroup(name) {
    const known = groups[name];
    if (known && known.status !== 'failed') return known.promise;
    const group = { status: 'coming', loaded: 0, total: known ? known.total : 0 };
    groups[name] = group;
    group.promise = readIndex().then(() => download(name, group)).then((bytes) => {
      if (write) unpack(name, bytes);
      else waiting.push([name, bytes]);
      group.status = 'here';
    }, (error) => {
      group.status = 'failed';
      console.error('pennywhim: resources "' + name + '" did not arrive: ' + error);
    });
    return group.promise;
  }

  function needs(kind, key) {
    if (!index) return null;
    return (kind === 'language' ? index.languages : index.screens)[key] || [];
  }

  // The language the app spoke last in this browser (kept by request below), else the browser's.
  const languageKey = 'pennywhim-language';
  function startLanguage() {
    try {
      const kept = localStorage.getItem(languageKey);
      if (kept) return kept;
    } catch (error) { /* storage refused: the browser's language */ }
    return window.pwKeep ? window.pwKeep.language() : 'en';
  }

  window.pwGroups = {
    fetch: fetchGroup,
    // Resolves when what the app needs to start is here (or failed: see status): the shell, and
    // the fonts of the language it starts in.
    beforeStart() {
      return readIndex().then(() => {
        const names = ['shell', ...(index.languages[startLanguage()] || [])];
        return Promise.all(names.map(fetchGroup)).then(() => names.filter((n) => groups[n].status !== 'here'));
      }, () => ['shell']);
    },
    request(kind, key) {
      if (kind === 'language') {
        try { localStorage.setItem(languageKey, key); } catch (error) { /* the browser's next time */ }
      }
      const names = needs(kind, key);
      if (names) names.forEach(fetchGroup);
      else readIndex().then(() => needs(kind, key).forEach(fetchGroup));
    },
    // What a screen needs, together: {loaded, total, here, failed}.
    progress(kind, key) {
      const p = { loaded: 0, total: 0, here: true, failed: false };
      for (const name of needs(kind, key) || []) {
        const group = groups[name];
        const entry = index.groups[name];
        p.total += entry ? entry.bytes : 0;
        if (group && group.status === 'here') {
          p.loaded += entry.bytes;
          continue;
        }
        p.here = false;
        if (!group || group.status === 'failed') p.failed = true;
        else p.loaded += group.loaded;
      }
      return p;
    },
    status: (name) => (groups[name] ? groups[name].status : 'absent'),
    arrivedCount: () => arrived,
    // Every group, one at a time, each after the service worker (when there is one) has taken
    // over this page, so that they come from its cache once it holds them.
    fetchAllInBackground() {
      if (background) return background;
      const controlled = window.pwKeep ? window.pwKeep.controlling() : Promise.resolve();
      background = Promise.all([readIndex(), controlled]).then(async () => {
        for (const name of index.prefetch) await fetchGroup(name);
      });
      return background;
    },
    // The app's file system is ready: `writeFile(path, bytes)` puts a file in it.
    attach(writeFile) {
      write = writeFile;
      for (const [name, bytes] of waiting.splice(0)) unpack(name, bytes);
    },
  };
  // The shell's files, at once, beside the app's code, and the fonts its language needs.
  fetchGroup('shell');
  window.pwGroups.beforeStart();
})();
