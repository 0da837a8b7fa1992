// The page's side of frontend/web/WebPlatform.cpp.
mergeInto(LibraryManager.library, {
  $VandrelPage: {
    views: {},
    nextView: 1,
    answer: function(request, ok, text) {
      Module.ccall('vandrel_page_answer', null, ['number', 'number', 'string'], [request, ok ? 1 : 0, text || '']);
    }
  },
  vandrel_page_text: function(which, arg) {
    var out = '';
    if (which === 0) out = new URLSearchParams(location.search).get(UTF8ToString(arg)) || '';
    if (which === 1) out = location.origin;
    if (which === 2) out = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    var n = lengthBytesUTF8(out) + 1;
    var p = _malloc(n);
    stringToUTF8(out, p, n);
    return p;
  },
  vandrel_page_size: function(height) {
    return Math.round(height ? window.innerHeight : window.innerWidth);
  },
  vandrel_canvas_position: function(y) {
    var r = Module.canvas.getBoundingClientRect();
    return y ? r.top + window.scrollY : r.left + window.scrollX;
  },
  vandrel_page_problem: function(kind, detail) {
    if (Module.vandrelProblem) Module.vandrelProblem(UTF8ToString(kind), UTF8ToString(detail));
  },
  // SDL's audio and timers call these helpers of emscripten's, which its own port would pull in.
  vandrel_page_ready__deps: ['$autoResumeAudioContext', '$dynCall'],
  vandrel_page_ready: function() { if (Module.vandrelReady) Module.vandrelReady(); },
  // Answers in a Promise, as a page's automation expects; the line runs its frames at once.
  vandrel_page_driver: function() {
    window.vandrelDriver = function(line) {
      return new Promise(function(resolve) {
        resolve(Module.ccall('vandrel_driver_line', 'string', ['string'], [String(line)]));
      });
    };
    document.documentElement.setAttribute('data-driver', 'ready');
  },
  vandrel_view_create__deps: ['$VandrelPage'],
  vandrel_view_create: function() {
    if (!VandrelPage.relayout) {
      // SDL takes the new size in its own resize listener; the frames follow a frame later.
      VandrelPage.relayout = function() {
        requestAnimationFrame(function() { Module.ccall('vandrel_views_relayout', null, [], []); });
      };
      window.addEventListener('resize', VandrelPage.relayout);
    }
    var id = VandrelPage.nextView++;
    var frame = document.createElement('iframe');
    frame.className = 'vandrel-view';
    frame.setAttribute('sandbox', 'allow-scripts allow-forms allow-popups allow-same-origin');
    frame.setAttribute('allow', 'autoplay; encrypted-media; fullscreen');
    frame.style.display = 'none';
    frame.addEventListener('load', function() {
      var url = '';
      try { url = frame.contentWindow.location.href; } catch (e) { url = frame.src; }
      Module.ccall('vandrel_view_event', null, ['number', 'number', 'number', 'string'], [id, 0, 200, url]);
    });
    (document.getElementById('stage') || document.body).appendChild(frame);
    VandrelPage.views[id] = frame;
    return id;
  },
  vandrel_view_frame__deps: ['$VandrelPage'],
  vandrel_view_frame: function(id, x, y, w, h) {
    var frame = VandrelPage.views[id];
    if (!frame) return;
    var r = Module.canvas.getBoundingClientRect();
    frame.style.left = (r.left + x) + 'px';
    frame.style.top = (r.top + y) + 'px';
    frame.style.width = w + 'px';
    frame.style.height = h + 'px';
  },
  vandrel_view_load__deps: ['$VandrelPage'],
  vandrel_view_load: function(id, text, isHtml) {
    var frame = VandrelPage.views[id];
    if (!frame) return;
    if (isHtml) frame.srcdoc = UTF8ToString(text);
    else frame.src = UTF8ToString(text);
  },
  vandrel_view_show__deps: ['$VandrelPage'],
  vandrel_view_show: function(id, shown) {
    var frame = VandrelPage.views[id];
    if (frame) frame.style.display = shown ? 'block' : 'none';
  },
  vandrel_view_destroy__deps: ['$VandrelPage'],
  vandrel_view_destroy: function(id) {
    var frame = VandrelPage.views[id];
    if (frame) frame.remove();
    delete VandrelPage.views[id];
  },
  vandrel_share_text__deps: ['$VandrelPage'],
  vandrel_share_text: function(request, text) {
    var value = UTF8ToString(text);
    var done = function(ok) { VandrelPage.answer(request, ok, ''); };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(value).then(
        function() { done(true); }, function() { done(false); });
    else done(false);
  },
  // The browser's own notification, once the player has let the site show them; a browser that
  // makes pages go through a service worker (Android's) has none here: the game logs every message.
  vandrel_notify: function(title, body) {
    if (typeof Notification === 'undefined') return;
    var t = UTF8ToString(title), b = UTF8ToString(body);
    var show = function() {
      try {
        new Notification(t, {body: b, icon: 'icon-192.png'});
      } catch (e) {
      }
    };
    if (Notification.permission === 'granted') show();
    else if (Notification.permission === 'default' && Notification.requestPermission)
      Promise.resolve(Notification.requestPermission()).then(function(p) { if (p === 'granted') show(); });
  },
  vandrel_pick_picture__deps: ['$VandrelPage'],
  vandrel_pick_picture: function(request, title) {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/png,image/jpeg';
    input.title = UTF8ToString(title);
    var answered = false;
    var finish = function(ok, path) {
      if (answered) return;
      answered = true;
      VandrelPage.answer(request, ok, path);
    };
    input.addEventListener('change', function() {
      var file = input.files && input.files[0];
      if (!file) { finish(false, ''); return; }
      file.arrayBuffer().then(function(buffer) {
        var path = '/tmp/picked-' + request + (file.type === 'image/jpeg' ? '.jpg' : '.png');
        FS.writeFile(path, new Uint8Array(buffer));
        finish(true, path);
      }, function() { finish(false, ''); });
    });
    input.addEventListener('cancel', function() { finish(false, ''); });
    input.click();
    return 1;
  }
});
