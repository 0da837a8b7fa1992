// Starts the game's module in this page: checks what the browser must offer, loads the player's
// stores from IndexedDB, and writes them back after every change.
(function () {
  'use strict';
  var hindi = /^hi\b/i.test((navigator.languages && navigator.languages[0]) || navigator.language || '');
  var texts = {
    en: {
      loading: 'Loading the game…',
      nowasm: 'This browser cannot run the game: it has no WebAssembly. Open the page in an up-to-date browser.',
      nostore: 'This browser keeps no data for this page (a private window?), so the game cannot keep your sign-in. Open the page in a normal window.',
      down: 'The game server does not answer. Check your connection and reload the page.',
      insecure: 'This page must be opened over https.',
      nocanvas: 'This browser cannot draw the game.',
      start: 'The game could not start.'
    },
    hi: {
      loading: 'खेल लोड हो रहा है…',
      nowasm: 'यह ब्राउज़र खेल नहीं चला सकता: इसमें WebAssembly नहीं है। पेज को किसी नए ब्राउज़र में खोलें।',
      nostore: 'यह ब्राउज़र इस पेज का डेटा नहीं रखता (प्राइवेट विंडो?), इसलिए खेल आपका साइन-इन नहीं रख सकता। पेज को सामान्य विंडो में खोलें।',
      down: 'खेल का सर्वर जवाब नहीं दे रहा है। अपना कनेक्शन जाँचें और पेज फिर से लोड करें।',
      insecure: 'यह पेज https पर ही खोला जा सकता है।',
      nocanvas: 'यह ब्राउज़र खेल को दिखा नहीं सकता।',
      start: 'खेल शुरू नहीं हो सका।'
    }
  }[hindi ? 'hi' : 'en'];
  if (hindi) document.documentElement.lang = 'hi';

  var note = document.getElementById('note');
  var failed = false;
  function problem(kind, detail) {
    failed = true;
    note.className = 'problem';
    note.textContent = texts[kind] || texts.start;
    if (detail) {
      var small = document.createElement('small');
      small.textContent = detail;
      note.appendChild(small);
    }
    document.getElementById('stage').style.display = 'none';
    document.documentElement.setAttribute('data-problem', kind);
  }
  note.textContent = texts.loading;

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('nowasm');
    return;
  }

  // The stores live in IndexedDB: every change is written back as soon as the frame that made it ends.
  var DATA = '/data';
  var flushing = false, again = false, scheduled = false;
  function flush() {
    scheduled = false;
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) console.error('vandrel: cannot write the stores to IndexedDB: ' + err);
      if (again) { again = false; flush(); }
    });
  }
  function changed(path) {
    if (typeof path !== 'string' || path.indexOf(DATA + '/') !== 0 || scheduled) return;
    scheduled = true;
    Promise.resolve().then(flush);
  }
  function watchStores() {
    var write = FS.write;
    FS.write = function (stream) {
      var n = write.apply(this, arguments);
      changed(stream && stream.path);
      return n;
    };
    ['unlink', 'rename', 'truncate', 'rmdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var r = original.apply(this, arguments);
        changed(typeof path === 'string' ? path : '');
        return r;
      };
    });
    var close = FS.close;
    FS.close = function (stream) {
      var path = stream && stream.path;
      var r = close.apply(this, arguments);
      changed(path);
      return r;
    };
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    preRun: [function () {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      addRunDependency('vandrel-stores');
      FS.syncfs(true, function (err) {
        if (err) { problem('nostore', String(err)); return; }
        watchStores();
        removeRunDependency('vandrel-stores');
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function () {},
    vandrelProblem: problem,
    vandrelReady: function () { if (!failed) { note.textContent = ''; note.className = ''; } },
    onAbort: function (what) { problem('start', String(what)); }
  };

  // Private windows of some browsers refuse IndexedDB outright.
  var probe;
  try {
    probe = indexedDB.open('vandrel-probe');
  } catch (e) {
    problem('nostore', String(e));
    return;
  }
  probe.onerror = function () { problem('nostore', probe.error ? String(probe.error) : ''); };
  probe.onsuccess = function () {
    probe.result.close();
    var script = document.createElement('script');
    script.src = 'vandrel-web.js';
    script.onerror = function () { problem('down'); };
    document.body.appendChild(script);
  };
  window.addEventListener('unhandledrejection', function (e) {
    if (!document.documentElement.hasAttribute('data-started')) problem('down', String(e.reason));
  });
})();
