// The page's side of engine/services/web/DatesWeb.cpp: the browser's Intl in place of ICU.
mergeInto(LibraryManager.library, {
  $VandrelDates: {
    text: function(s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },
    plain: function(s) { return s.replace(/[\u202f\u00a0]/g, ' '); }
  },
  vandrel_dates_format__deps: ['$VandrelDates'],
  vandrel_dates_format: function(culture, iso, time) {
    var text = '';
    try {
      var options = time ? {hour: 'numeric', minute: '2-digit', timeZone: 'UTC'}
                         : {year: 'numeric', month: 'numeric', day: 'numeric', timeZone: 'UTC'};
      text = new Intl.DateTimeFormat(UTF8ToString(culture), options).format(new Date(UTF8ToString(iso) + 'Z'));
    } catch (e) {}
    return VandrelDates.text(VandrelDates.plain(text));
  },
  vandrel_dates_canonical__deps: ['$VandrelDates'],
  vandrel_dates_canonical: function(culture) {
    var tag;
    try { tag = Intl.getCanonicalLocales(UTF8ToString(culture).replace(/_/g, '-'))[0] || 'en-US'; }
    catch (e) { tag = 'en-US'; }
    return VandrelDates.text(tag);
  },
  // A culture's numeric date, with or without a time of 12 or 24 hours, as ISO ('' when it is
  // none): the order of day, month and year is the culture's own.
  vandrel_dates_parse__deps: ['$VandrelDates'],
  vandrel_dates_parse: function(culture, input) {
    var text = VandrelDates.plain(UTF8ToString(input)).trim();
    var order = [];
    try {
      new Intl.DateTimeFormat(UTF8ToString(culture), {year: 'numeric', month: '2-digit', day: '2-digit'})
        .formatToParts(new Date(Date.UTC(2006, 0, 2))).forEach(function(p) {
          if (p.type === 'day' || p.type === 'month' || p.type === 'year') order.push(p.type);
        });
    } catch (e) {}
    if (order.length !== 3) order = ['month', 'day', 'year'];
    var m = /^(\d{1,4})[\/.\-](\d{1,2})[\/.\-](\d{1,4})(?:,?\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$/.exec(text);
    var out = '';
    if (m) {
      var f = {};
      f[order[0]] = +m[1]; f[order[1]] = +m[2]; f[order[2]] = +m[3];
      var h = m[4] ? +m[4] : 0;
      var ampm = m[7] ? m[7].toLowerCase() : '';
      if (ampm && (h < 1 || h > 12)) h = -1;
      if (ampm === 'pm' && h < 12) h += 12;
      if (ampm === 'am' && h === 12) h = 0;
      if (f.year < 100) f.year += 2000;
      var two = function(v) { return (v < 10 ? '0' : '') + v; };
      if (h >= 0 && f.year >= 1 && f.year <= 9999)
        out = ('000' + f.year).slice(-4) + '-' + two(f.month) + '-' + two(f.day) + 'T' + two(h) + ':' +
              (m[5] || '00') + ':' + (m[6] || '00');
    }
    return VandrelDates.text(out);
  },
  vandrel_dates_local_now: function() {
    var d = new Date();
    return d.getTime() - d.getTimezoneOffset() * 60000;
  },
  vandrel_language_name__deps: ['$VandrelDates'],
  vandrel_language_name: function(code, toCode) {
    var wanted = UTF8ToString(code);
    var out = '';
    try {
      var names = new Intl.DisplayNames(['en'], {type: 'language'});
      if (!toCode) {
        out = names.of(wanted.replace(/_/g, '-')) || '';
        if (out === wanted) out = '';
      } else {
        var codes = ['af', 'ar', 'as', 'bn', 'de', 'en', 'es', 'fr', 'gu', 'hi', 'it', 'ja', 'kn', 'ko', 'ml', 'mr',
                     'ne', 'or', 'pa', 'pt', 'ru', 'sa', 'sd', 'ta', 'te', 'ur', 'zh'];
        for (var i = 0; i < codes.length && !out; ++i) if (names.of(codes[i]) === wanted) out = codes[i];
      }
    } catch (e) {}
    return VandrelDates.text(out);
  },
  // Control, format, separator, unassigned, private-use or surrogate: what ICU's u_charType
  // calls invisible on the desktop.
  vandrel_text_invisible: function(text, length) {
    return /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Cn}\p{Co}\p{Cs}]/u.test(UTF8ToString(text, length)) ? 1 : 0;
  },
  // A new tab, so the game's page stays where it is.
  vandrel_open_tab: function(url) {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return w === null ? 0 : 1;
  }
});
