// The page's side of engage/web/EventSourcePushStream.cpp: one EventSource per open stream.
mergeInto(LibraryManager.library, {
  $VandrelPush: {sources: {}, next: 1},
  vandrel_push_open__deps: ['$VandrelPush'],
  vandrel_push_open: function(link, url) {
    var source;
    try {
      source = new EventSource(UTF8ToString(url));
    } catch (e) {
      return 0;
    }
    var id = VandrelPush.next++;
    VandrelPush.sources[id] = source;
    var tell = function(kind, eventId, data) {
      Module.ccall('vandrel_push_event', null, ['number', 'number', 'number', 'string', 'string'],
                   [link, id, kind, eventId, data]);
    };
    source.onopen = function() { tell(1, '', ''); };
    source.onmessage = function(e) { tell(2, e.lastEventId || '', typeof e.data === 'string' ? e.data : ''); };
    // Left alone, EventSource would come back with the same ticket, which soon expires: the game
    // asks a new one instead.
    source.onerror = function() {
      source.close();
      delete VandrelPush.sources[id];
      tell(0, '', '');
    };
    return id;
  },
  vandrel_push_close__deps: ['$VandrelPush'],
  vandrel_push_close: function(id) {
    var source = VandrelPush.sources[id];
    if (source) source.close();
    delete VandrelPush.sources[id];
  }
});
