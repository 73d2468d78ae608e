// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the machine: its canvas, the keyboard and mouse as events for the host to
// take, the speaker through Web Audio, the wait that hands the browser its turn, and the score
// file's folder kept in IndexedDB. The folder goes to IndexedDB wherever the program makes its
// files safe: Emscripten's fsync, with ASYNCIFY, stores the folder and lets the program go on
// only once it is stored. The score file's save commits the new file and, after renaming it
// over the old one, the folder, so what IndexedDB holds is always a whole save.
mergeInto(LibraryManager.library, {
  $KrabloPage__deps: ['$FS', '$IDBFS'],
  $KrabloPage__postset: 'KrabloPage.prepare();',
  $KrabloPage: {
    directory: '/krablo',
    events: [],
    // The wait in progress: the way back into the program, and the timer that ends it.
    wakeUp: null,
    timer: 0,
    waitMs: 0,
    wakes: 0,
    // Messages between the page and its audio thread, both ways.
    messages: 0,
    canvas: null,
    // Aborted when the program ends: the next run's page takes the events from then on.
    listening: null,
    context: null,
    image: null,
    console: '',
    // A sound starts only after the player's first key or click, as browsers require.
    audio: null,
    posted: 0,
    report: {received: 0, queued: 0, underruns: 0, playing: false, time: 0},

    prepare: function() {
      addOnPreRun(function() {
        FS.mkdir(KrabloPage.directory);
        FS.mount(IDBFS, {}, KrabloPage.directory);
        addRunDependency('krablo-scores');
        FS.syncfs(true, function(error) {
          if (error) console.warn('krablo: the score file could not be read back: ' + error);
          removeRunDependency('krablo-scores');
        });
      });
      Module['krablo'] = KrabloPage;
    },

    listen: function() {
      KrabloPage.canvas = document.getElementById('screen');
      KrabloPage.listening = new AbortController();
      var only = {signal: KrabloPage.listening.signal};
      // A desynchronized canvas sends its changes to the compositor by itself: a change costs
      // the page no frame of its own (style, layout, paint, commit), about half of what the
      // browser spends to show it.
      KrabloPage.context = KrabloPage.canvas.getContext('2d', {desynchronized: true});
      var ratio = function() { return window.devicePixelRatio || 1; };
      var push = function(type, numbers, code, text) {
        KrabloPage.events.push({type: type, numbers: numbers, code: code || '', text: text || ''});
        KrabloPage.wakeNow();
      };
      var pointer = function(type, e, button) {
        var r = ratio();
        push(type, [button, Math.round(e.clientX * r), Math.round(e.clientY * r)]);
      };
      // A watch keeps a strip under the picture for its bar.
      var resized = function() {
        var r = ratio(), below = Module['krabloBelow'] || 0;
        push(7, [0, Math.round(window.innerWidth * r), Math.round((window.innerHeight - below) * r)]);
      };
      window.addEventListener('keydown', function(e) {
        KrabloPage.startAudio();
        if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
          e.preventDefault();
          if (!e.repeat) KrabloPage.toggleFullscreen();
          return;
        }
        // The browser keeps its own shortcuts: whatever goes with Ctrl, Alt or Meta, and the
        // function keys, which the game does not read.
        if (!e.ctrlKey && !e.altKey && !e.metaKey && !/^F\d+$/.test(e.code)) e.preventDefault();
        var typed = Array.from(e.key).length === 1 ? e.key : '';
        push(1, [e.repeat ? 1 : 0, 0, 0], e.code, typed);
      }, only);
      window.addEventListener('keyup', function(e) { push(2, [0, 0, 0], e.code); }, only);
      window.addEventListener('pointermove', function(e) { pointer(3, e, 0); }, only);
      window.addEventListener('pointerdown', function(e) {
        KrabloPage.startAudio();
        if (e.button === 0 || e.button === 2) pointer(4, e, e.button === 0 ? 0 : 1);
      }, only);
      window.addEventListener('pointerup', function(e) {
        if (e.button === 0 || e.button === 2) pointer(5, e, e.button === 0 ? 0 : 1);
      }, only);
      window.addEventListener('contextmenu', function(e) { e.preventDefault(); }, only);
      window.addEventListener('blur', function() { push(6, [0, 0, 0]); }, only);
      window.addEventListener('resize', resized, only);
      document.addEventListener('visibilitychange', function() {
        if (document.hidden) {
          KrabloPage.rest();
        } else {
          KrabloPage.wakeNow();
        }
      }, only);
      resized();
    },

    wakeNow: function() {
      var wakeUp = KrabloPage.wakeUp;
      if (!wakeUp) return;
      clearTimeout(KrabloPage.timer);
      KrabloPage.wakeUp = null;
      KrabloPage.wakes++;
      wakeUp();
    },

    // Made once, not at every wait: a wait costs the page no new function.
    sleep: function(wakeUp) {
      KrabloPage.wakeUp = wakeUp;
      KrabloPage.timer = setTimeout(KrabloPage.due, KrabloPage.waitMs);
    },

    // A hidden page's machine stands still until the page is shown again.
    due: function() {
      if (!document.hidden) KrabloPage.wakeNow();
    },

    toggleFullscreen: function() {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(function() {});
    },

    startAudio: function() {
      if (KrabloPage.audio || typeof AudioContext === 'undefined') return;
      var context = new AudioContext({latencyHint: 'interactive'});
      KrabloPage.audio = {context: context, node: null};
      // A file beside the page rather than a blob: the page's policy runs scripts from its
      // own origin alone.
      context.audioWorklet.addModule('krablo-speaker.js').then(function() {
        var node = new AudioWorkletNode(context, 'krablo-speaker', {outputChannelCount: [1]});
        node.port.onmessage = function(e) {
          KrabloPage.messages++;
          KrabloPage.report = e.data;
        };
        node.connect(context.destination);
        KrabloPage.audio.node = node;
        KrabloPage.posted = 0;
        // It starts at rest: the first sound wakes it.
        KrabloPage.rest();
      }).catch(function(error) { console.warn('krablo: no sound: ' + error); });
    },

    // The sound stops: the audio thread drops what it holds, which is silence, and the
    // context is suspended at once, so that the browser's audio threads and its audio service
    // stop too (a running context costs about twice what the canvas does, silent or not).
    // The next sound resumes it; the rest comes only after a quarter second of silence.
    rest: function() {
      var audio = KrabloPage.audio;
      if (!audio || !audio.node) return;
      audio.node.port.postMessage('rest');
      KrabloPage.messages++;
      audio.context.suspend();
    },
  },

  krablo_page_start__deps: ['$KrabloPage'],
  krablo_page_start: function() {
    KrabloPage.listen();
  },

  krablo_page_next_event__deps: ['$KrabloPage'],
  krablo_page_next_event: function(numbers, code, codeSize, text, textSize) {
    var event = KrabloPage.events.shift();
    if (!event) return 0;
    for (var i = 0; i < event.numbers.length; ++i) HEAP32[(numbers >> 2) + i] = event.numbers[i];
    stringToUTF8(event.code, code, codeSize);
    stringToUTF8(event.text, text, textSize);
    return event.type;
  },

  krablo_page_events_waiting__deps: ['$KrabloPage'],
  krablo_page_events_waiting: function() {
    return KrabloPage.events.length > 0 ? 1 : 0;
  },

  krablo_page_wait__deps: ['$KrabloPage'],
  krablo_page_wait: function(ms) {
    // Asyncify calls this again as it winds the program back: only the first call waits, so
    // a wake is counted where the program is woken.
    KrabloPage.waitMs = ms;
    Asyncify.handleSleep(KrabloPage.sleep);
  },

  krablo_page_place__deps: ['$KrabloPage'],
  krablo_page_place: function(x, y, width, height) {
    var r = window.devicePixelRatio || 1;
    var style = KrabloPage.canvas.style;
    style.left = (x / r) + 'px';
    style.top = (y / r) + 'px';
    style.width = (width / r) + 'px';
    style.height = (height / r) + 'px';
  },

  krablo_page_show__deps: ['$KrabloPage'],
  krablo_page_show: function(rgb, width, height, rects, count) {
    var canvas = KrabloPage.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // The whole picture, kept as RGBA between frames: each frame writes its changed rectangles
    // into it and puts the box around them on the canvas at once.
    var image = KrabloPage.image;
    if (!image || image.width !== width || image.height !== height) {
      image = KrabloPage.image = new ImageData(width, height);
    }
    var pixels = image.data;
    var left = width, top = height, right = 0, bottom = 0;
    for (var i = 0; i < count; ++i) {
      var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
      var w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
      for (var row = y; row < y + h; ++row) {
        var from = rgb + (row * width + x) * 3;
        var to = (row * width + x) * 4;
        for (var column = 0; column < w; ++column, from += 3, to += 4) {
          pixels[to] = HEAPU8[from];
          pixels[to + 1] = HEAPU8[from + 1];
          pixels[to + 2] = HEAPU8[from + 2];
          pixels[to + 3] = 255;
        }
      }
      left = Math.min(left, x);
      top = Math.min(top, y);
      right = Math.max(right, x + w);
      bottom = Math.max(bottom, y + h);
    }
    KrabloPage.context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    if (!Module['krabloFrames']) Module['krabloFirstFrame'] = performance.now();
    Module['krabloFrames'] = (Module['krabloFrames'] || 0) + 1;
  },

  krablo_page_audio_queued__deps: ['$KrabloPage'],
  krablo_page_audio_queued: function() {
    var audio = KrabloPage.audio;
    if (!audio || !audio.node || audio.context.state === 'closed') return -1;
    var report = KrabloPage.report;
    var played = report.playing ? (audio.context.currentTime - report.time) * 48000 : 0;
    var sent = Math.max(0, KrabloPage.posted - report.received);
    return Math.max(0, Math.floor(report.queued - played)) + sent;
  },

  krablo_page_play__deps: ['$KrabloPage'],
  krablo_page_play: function(samples, count, cushion) {
    var audio = KrabloPage.audio;
    if (!audio || !audio.node) return;
    if (audio.context.state === 'suspended') audio.context.resume();
    var floats = new Float32Array(count);
    for (var i = 0; i < count; ++i) floats[i] = HEAP16[(samples >> 1) + i] / 32768;
    audio.node.port.postMessage({samples: floats, cushion: cushion}, [floats.buffer]);
    KrabloPage.messages++;
    KrabloPage.posted += count;
  },

  krablo_page_audio_rest__deps: ['$KrabloPage'],
  krablo_page_audio_rest: function() {
    KrabloPage.rest();
  },

  // Storage may be refused (a private window, a file: page): then no key is moved.
  krablo_page_stored_keys: function(text, size) {
    var stored = null;
    try { stored = window.localStorage.getItem('krablo.keys'); } catch (e) {}
    return stored ? stringToUTF8(stored, text, size) : 0;
  },

  krablo_page_warn: function(text) { console.warn(UTF8ToString(text)); },

  // The hall of fame's part of the page (krablo-hall.js) offers the game; a page without it
  // (opened on its own, in a test) plays on.
  krablo_page_daily: function() {
    return new URLSearchParams(window.location.search).has('daily') ? 1 : 0;
  },

  krablo_page_show_day: function(day) {
    if (window.KrabloHall) window.KrabloHall.playsDay(UTF8ToString(day));
  },

  krablo_page_game_over__deps: ['$FS'],
  krablo_page_game_over: function(score, recording, start, startSize) {
    if (!window.KrabloHall) return;
    var bytes = startSize < 0 ? null : HEAPU8.subarray(start, start + startSize);
    window.KrabloHall.gameOver(score, {
      recording: FS.readFile(UTF8ToString(recording), {encoding: 'utf8'}),
      start_hst: bytes && btoa(String.fromCharCode.apply(null, bytes)),
    });
  },

  // For the watch's bar (krablo-watch.js): what the watch does, and the machine time.
  krablo_page_watch_report: function(state, speed, text) {
    if (Module['krabloWatchReport']) Module['krabloWatchReport'](state, speed, UTF8ToString(text));
  },

  krablo_page_console__deps: ['$KrabloPage'],
  krablo_page_console: function(text, size) {
    var lines = (KrabloPage.console + UTF8ToString(text, size)).split('\n');
    KrabloPage.console = lines.pop();
    lines.forEach(function(line) { console.log(line); });
  },

  krablo_page_ended__deps: ['$KrabloPage'],
  krablo_page_ended: function(code) {
    if (KrabloPage.audio) KrabloPage.audio.context.close();
    KrabloPage.listening.abort();
    document.getElementById('ended-text').textContent = 'KRABLO has ended' + (code ? ' (exit code ' + code + ')' : '') + '.';
    document.getElementById('ended').hidden = false;
    Module['krabloExitCode'] = code;
  },
});
