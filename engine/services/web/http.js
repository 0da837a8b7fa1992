// The page's side of engine/services/web/HttpClientWeb.cpp: fetch for the player, a synchronous
// request for the driver's waiting frames. Answers wait in `done` until the frame's network phase.
mergeInto(LibraryManager.library, {
  $VandrelHttp: {
    pending: {},
    done: [],
    finish: function(id, status, body, error) {
      var t = VandrelHttp.pending[id];
      if (!t || t.finished) return;
      t.finished = true;
      t.status = status;
      t.body = body || new Uint8Array(0);
      t.error = error || '';
      if (t.timer) clearTimeout(t.timer);
      VandrelHttp.done.push(id);
    },
    tooLarge: function(t) { return 'the answer is larger than ' + t.maxBytes + ' bytes'; },
    fetchNow: function(id) {
      var t = VandrelHttp.pending[id];
      var controller = new AbortController();
      t.controller = controller;
      if (t.timeoutMs > 0) {
        t.timer = setTimeout(function() {
          controller.abort();
          VandrelHttp.finish(id, 0, null, 'the request timed out after ' + (t.timeoutMs / 1000) + ' s');
        }, t.timeoutMs);
      }
      var init = {method: t.method, headers: t.headers, signal: controller.signal, credentials: 'same-origin',
                  redirect: 'follow'};
      if (t.method !== 'GET' && t.method !== 'HEAD') init.body = t.body;
      fetch(t.url, init).then(function(response) {
        var length = Number(response.headers.get('Content-Length') || 0);
        if (length > t.maxBytes) {
          controller.abort();
          VandrelHttp.finish(id, response.status, null, VandrelHttp.tooLarge(t));
          return;
        }
        return response.arrayBuffer().then(function(buffer) {
          if (buffer.byteLength > t.maxBytes) VandrelHttp.finish(id, response.status, null, VandrelHttp.tooLarge(t));
          else VandrelHttp.finish(id, response.status, new Uint8Array(buffer), '');
        });
      }).catch(function(e) {
        if (!controller.signal.aborted || !t.finished)
          VandrelHttp.finish(id, 0, null, 'could not reach the server (' + (e && e.message ? e.message : e) + ')');
      });
    },
    runNow: function(id) {
      var t = VandrelHttp.pending[id];
      var xhr = new XMLHttpRequest();
      try {
        xhr.open(t.method, t.url, false);
        // Bytes as they came: a synchronous request cannot ask for an ArrayBuffer.
        xhr.overrideMimeType('text/plain; charset=x-user-defined');
        for (var name in t.headers) xhr.setRequestHeader(name, t.headers[name]);
        xhr.send(t.method !== 'GET' && t.method !== 'HEAD' ? t.body : null);
      } catch (e) {
        VandrelHttp.finish(id, 0, null, 'could not reach the server (' + (e && e.message ? e.message : e) + ')');
        return;
      }
      var text = xhr.responseText || '';
      if (text.length > t.maxBytes) {
        VandrelHttp.finish(id, xhr.status, null, VandrelHttp.tooLarge(t));
        return;
      }
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
      if (xhr.status === 0) VandrelHttp.finish(id, 0, null, 'could not reach the server');
      else VandrelHttp.finish(id, xhr.status, bytes, '');
    },
    text: function(s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    }
  },
  vandrel_http_start__deps: ['$VandrelHttp'],
  vandrel_http_start: function(id, method, url, headersJson, body, bodyLength, timeoutMs, maxBytes, now) {
    VandrelHttp.pending[id] = {
      method: UTF8ToString(method), url: UTF8ToString(url), headers: JSON.parse(UTF8ToString(headersJson)),
      body: HEAPU8.slice(body, body + bodyLength), timeoutMs: timeoutMs, maxBytes: maxBytes, finished: false
    };
    if (now) VandrelHttp.fetchNow(id);
  },
  vandrel_http_run__deps: ['$VandrelHttp'],
  vandrel_http_run: function(id) { if (VandrelHttp.pending[id]) VandrelHttp.runNow(id); },
  vandrel_http_cancel__deps: ['$VandrelHttp'],
  vandrel_http_cancel: function(id) {
    var t = VandrelHttp.pending[id];
    if (!t) return;
    if (t.timer) clearTimeout(t.timer);
    t.finished = true;
    if (t.controller) t.controller.abort();
    delete VandrelHttp.pending[id];
  },
  vandrel_http_finished__deps: ['$VandrelHttp'],
  vandrel_http_finished: function(ids, max) {
    var n = 0;
    while (n < max && VandrelHttp.done.length > 0) HEAPU32[(ids >> 2) + n++] = VandrelHttp.done.shift();
    return n;
  },
  vandrel_http_status__deps: ['$VandrelHttp'],
  vandrel_http_status: function(id) { var t = VandrelHttp.pending[id]; return t ? t.status : 0; },
  vandrel_http_body_length__deps: ['$VandrelHttp'],
  vandrel_http_body_length: function(id) { var t = VandrelHttp.pending[id]; return t ? t.body.length : 0; },
  vandrel_http_body__deps: ['$VandrelHttp'],
  vandrel_http_body: function(id, into) { var t = VandrelHttp.pending[id]; if (t) HEAPU8.set(t.body, into); },
  vandrel_http_error__deps: ['$VandrelHttp'],
  vandrel_http_error: function(id) { var t = VandrelHttp.pending[id]; return VandrelHttp.text(t ? t.error : ''); },
  vandrel_http_forget__deps: ['$VandrelHttp'],
  vandrel_http_forget: function(id) { delete VandrelHttp.pending[id]; },
  vandrel_page_host__deps: ['$VandrelHttp'],
  vandrel_page_host: function() { return VandrelHttp.text(location.host.toLowerCase()); }
});
