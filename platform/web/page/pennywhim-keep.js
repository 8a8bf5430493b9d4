// What makes the page an app a family keeps: the service worker that lets it open offline
// (platform/web/app/service-worker.js), and one running app per browser profile. A second tab
// or window would write the same records in the same IndexedDB as the first, so it waits,
// saying why, until the first one is closed (the Web Locks API), and only then starts.
// pennywhim-page.js calls window.pwKeep.beforeStart() and starts the app when it resolves.
'use strict';
(function () {
  const openElsewhere = {
    en: 'Pennywhim is already open in another tab or window. Close it there, and it opens here.',
    ja: 'Pennywhim はほかのタブかウィンドウで、もう開いています。そちらを閉じると、ここで開きます。',
    ko: 'Pennywhim이 이미 다른 탭이나 창에서 열려 있어요. 거기서 닫으면 여기에서 열려요.',
    'zh-Hans': 'Pennywhim 已经在另一个标签页或窗口里打开了。把那边的关掉，这里就会打开。',
    'zh-Hant': 'Pennywhim 已經在另一個分頁或視窗裡開啟了。把那邊的關掉，這裡就會開啟。',
    fr: 'Pennywhim est déjà ouvert dans un autre onglet ou une autre fenêtre. Ferme-le là-bas, et il s\u2019ouvrira ici.',
    de: 'Pennywhim ist schon in einem anderen Tab oder Fenster offen. Schließ es dort, dann geht es hier auf.',
    es: 'Pennywhim ya está abierto en otra pestaña o ventana. Ciérralo allí y se abrirá aquí.',
    pt: 'O Pennywhim já está aberto em outra aba ou janela. Feche lá, e ele abre aqui.',
    ru: 'Pennywhim уже открыт в другой вкладке или окне. Закрой его там, и он откроется здесь.',
    th: 'Pennywhim เปิดอยู่ในแท็บหรือหน้าต่างอื่นแล้ว ปิดที่นั่นก่อน แล้วจะเปิดที่นี่',
    vi: 'Pennywhim đang mở ở một thẻ hoặc cửa sổ khác. Hãy đóng nó ở đó, rồi nó sẽ mở ở đây.',
    it: 'Pennywhim è già aperto in un\u2019altra scheda o finestra. Chiudilo lì e si aprirà qui.',
    id: 'Pennywhim sudah terbuka di tab atau jendela lain. Tutup di sana, nanti terbuka di sini.',
  };

  // The browser's first language that the app speaks (the app's own choice is inside its
  // records, which this page may not read while another tab owns them).
  function pageLanguage() {
    for (const tag of navigator.languages || [navigator.language || 'en']) {
      const lower = String(tag).toLowerCase();
      if (lower.startsWith('zh')) {
        return /^zh-(hant|tw|hk|mo)/.test(lower) ? 'zh-Hant' : 'zh-Hans';
      }
      const base = lower.split('-')[0];
      if (openElsewhere[base]) return base;
    }
    return 'en';
  }

  function showOpenElsewhere() {
    const note = document.createElement('div');
    note.id = 'open-elsewhere';
    note.setAttribute('role', 'status');
    const language = pageLanguage();
    note.lang = language;
    note.textContent = openElsewhere[language];
    document.body.appendChild(note);
    const loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
    return note;
  }

  // Resolves once this page holds the app's lock, which it keeps until it is closed.
  function holdTheApp() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((resolve) => {
      const keep = () => { resolve(); return new Promise(() => {}); };
      navigator.locks.request('pennywhim-app', { ifAvailable: true }, (lock) => {
        if (lock) return keep();
        window.pwOpenElsewhere = true;
        const note = showOpenElsewhere();
        // Waits in line; the other tab's end hands the lock over.
        return navigator.locks.request('pennywhim-app', () => {
          note.remove();
          window.pwOpenElsewhere = false;
          const loading = document.getElementById('loading');
          if (loading) loading.style.display = '';
          return keep();
        });
      });
    });
  }

  // The worker is asked for once the app runs, so its download of the app's files does not
  // share the network with the first start's.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || window.pwNoServiceWorker) return;
    navigator.serviceWorker.register('service-worker.js').then((registration) => {
      window.pwServiceWorker = registration;
    }, (error) => console.error('pennywhim: the app cannot be kept offline: ' + error));
  }

  window.pwKeep = {
    beforeStart: holdTheApp,
    language: pageLanguage,
    started: keepOffline,
    // Resolves when this version of the app is kept whole for the next, offline start.
    kept: () => navigator.serviceWorker.ready.then((r) => r.active && r.active.state),
    // Resolves once a service worker serves this page's requests (at once when there is none).
    controlling: () => {
      if (!('serviceWorker' in navigator) || window.pwNoServiceWorker) return Promise.resolve();
      if (navigator.serviceWorker.controller) return Promise.resolve();
      return new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    },
  };
})();
