// DERRIX in the browser, the page side: the queue of key and mouse events the
// host takes at each wait, the canvas, the speaker as Web Audio square waves,
// the game's folder (high score file and recorded replays) kept in IndexedDB,
// the page's buttons (full screen, sound, downloading the last game, watching
// a replay or the automatic player), the service worker that keeps the page
// for offline play, and a few hooks for the browser test (window.derrixTest).
// Loaded ahead of the compiled program.
var DerrixWeb = (function () {
  'use strict';
  var folder = '/derrix';
  var scoresPath = folder + '/DERRIX.HSC';
  var replaysPath = folder + '/replays';
  var watchingPath = folder + '/watching';
  var replaySyncMs = 2000;  // a replay growing with the game is stored at most this often
  var leaveWaitMs = 3000;   // how long the program gets to end before the page moves on
  var use = new URLSearchParams(window.location.search).get('watch') || 'play';
  var nextAddress = null;   // where the page goes once the program has ended
  var moving = false;       // the page is on its way there
  var queue = [];
  var held = false;  // the test is putting the input of one moment together
  var maxQueue = 256;
  var canvas = null;
  var context2d = null;
  var image = null;
  var noteBox = null;
  var audio = null;
  var audioOffset = null;  // audio time minus host time, seconds
  var volume = 0.12;
  var page = { muted: false, fullscreenRequests: 0, worker: 'none' };
  var keyLog = [];
  var store = { persist: false, syncing: false, again: false, syncs: 0, errors: 0, lastKey: null,
    replaysKey: null, replayNames: null, replaySyncAt: 0, after: [] };
  var counts = { frames: 0, sounds: 0 };
  var waking = null;  // ends the host's sleep when input comes
  var status = { now: 0, blocked: false, x: 0, y: 0, shown: false, finished: false, exitStatus: null, message: '',
    paused: false, shot: -1, inputs: 0, caption: '', replayResult: null };

  // Keys the browser keeps for itself: reload, full screen, developer tools,
  // and the window and tab shortcuts.
  var browserKeys = { F5: 1, F11: 1, F12: 1 };
  var browserCtrlKeys = { KeyR: 1, KeyW: 1, KeyT: 1, KeyN: 1, KeyL: 1, Tab: 1, PageUp: 1, PageDown: 1 };

  function note(text) {
    if (!noteBox) return;
    noteBox.textContent = text;
    noteBox.hidden = !text;
  }

  function push(event) {
    if (queue.length >= maxQueue) return;
    var last = queue[queue.length - 1];
    // Moves in a row: only the last one matters.
    if (event.type === 2 && last && last.type === 2) queue[queue.length - 1] = event;
    else queue.push(event);
    // Input is handled at once, however long the host meant to sleep.
    if (waking) waking();
  }

  function startAudio() {
    if (audio) {
      if (audio.context.state === 'suspended') audio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      var context = new Context();
      var master = context.createGain();
      master.gain.value = page.muted ? 0 : volume;
      master.connect(context.destination);
      var notes = context.createGain();  // silenced while the beep sounds
      notes.connect(master);
      audio = { context: context, master: master, notes: notes };
      if (context.state === 'suspended') context.resume();
    } catch (e) {
      audio = null;
    }
  }

  function canvasPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top, r.width, r.height];
  }

  function onMouseMove(e) {
    var p = canvasPoint(e);
    push({ type: 2, values: [0, p[0], p[1], p[2], p[3], 0] });
  }

  function onMouseDown(e) {
    startAudio();
    var button = e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
    if (button < 0) return;
    e.preventDefault();
    canvas.focus();
    var p = canvasPoint(e);
    push({ type: 3, values: [button, p[0], p[1], p[2], p[3], 0] });
  }

  function onKeyDown(e) {
    if (e.metaKey || e.isComposing || browserKeys[e.code]) return;
    if (e.ctrlKey && (browserCtrlKeys[e.code] || (e.shiftKey && (e.code === 'KeyI' || e.code === 'KeyJ')))) return;
    e.preventDefault();
    startAudio();
    var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
    push({ type: 1, values: [mods, e.repeat ? 1 : 0, 0, 0, 0, 0], text: String(e.code) + ' ' + String(e.key).slice(0, 8) });
  }

  // The page's own sound switch: it silences the speaker's output and leaves the
  // game's S switch alone. Kept in the browser between visits.
  function setMuted(muted) {
    page.muted = muted;
    try { localStorage.setItem('derrix-muted', muted ? '1' : '0'); } catch (e) {}
    if (audio) audio.master.gain.value = muted ? 0 : volume;
    var button = document.getElementById('sound');
    if (button) {
      button.setAttribute('aria-pressed', muted ? 'false' : 'true');
      button.textContent = muted ? 'Sound: off' : 'Sound: on';
    }
  }

  // The buttons above the game; each gives the keyboard back to the game.
  function attachControls() {
    var box = document.getElementById('box');
    var full = document.getElementById('fullscreen');
    var sound = document.getElementById('sound');
    var muted = false;
    try { muted = localStorage.getItem('derrix-muted') === '1'; } catch (e) {}
    setMuted(muted);
    if (full && box) {
      full.addEventListener('click', function () {
        page.fullscreenRequests++;
        // Only the game's box goes full screen; Esc or F11 bring the page back.
        var request = box.requestFullscreen || box.webkitRequestFullscreen;
        if (request) Promise.resolve(request.call(box)).catch(function () {});
        canvas.focus({ preventScroll: true });
      });
    }
    if (sound) {
      sound.addEventListener('click', function () {
        startAudio();
        setMuted(!page.muted);
        canvas.focus({ preventScroll: true });
      });
    }
    attachReplayControls();
    // The keys go to the game from the start, where the browser lets a page take the focus.
    canvas.focus({ preventScroll: true });
  }

  // The service worker keeps the page's files for offline play (served pages only).
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    page.worker = 'registering';
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function () {
      page.worker = 'ready';
    }).catch(function (e) {
      page.worker = 'failed';
      console.warn('derrix: no offline play: ' + e);
    });
  }

  // ---- replays: the last game to download, a replay file or the automatic player to watch

  function pageNote(text) {
    var box = document.getElementById('page-note');
    if (!box) return;
    box.textContent = text;
    box.hidden = !text;
  }

  // The page's own address with only the given watch option.
  function address(watch) {
    return window.location.pathname + (watch ? '?watch=' + watch : '');
  }

  // Ends the program (it finishes its recording and the folder is stored),
  // then goes to `target`.
  function goTo(target) {
    nextAddress = target;
    if (status.finished || typeof FS === 'undefined') {
      move(target);
      return;
    }
    push({ type: 6 });
    // A program that does not end in time is left as it is.
    setTimeout(function () { move(target); }, leaveWaitMs);
  }

  // Goes to `target` once the game's folder is stored (once only).
  function move(target) {
    if (moving) return;
    moving = true;
    afterSync(function () { window.location.assign(target); });
  }

  // The recorded replays, the last written first: name, size and time.
  function replayFiles() {
    var files = [];
    try {
      FS.readdir(replaysPath).forEach(function (name) {
        if (!/\.dxr$/.test(name)) return;
        var st = FS.stat(replaysPath + '/' + name);
        files.push({ name: name, size: st.size, mtime: st.mtime.getTime() });
      });
    } catch (e) {}
    files.sort(function (a, b) { return b.mtime - a.mtime || (a.name < b.name ? 1 : -1); });
    return files;
  }

  // Whether a replay holds a key or a click: a run without one was never played.
  function played(name) {
    try {
      return /^\d+ (key|click) /m.test(FS.readFile(replaysPath + '/' + name, { encoding: 'utf8' }));
    } catch (e) {
      return false;
    }
  }

  // The last game: the newest replay by its start (its name) in which
  // something was played, so that a run just begun does not hide the game before it.
  function lastGame() {
    // YYYY-MM-DD_HH-MM-SS, then -2, -3 for later runs of the same second.
    var start = function (f) {
      var m = /^(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)(?:-(\d+))?/.exec(f.name);
      return m ? [m[1], Number(m[2] || 1)] : ['', 0];
    };
    var files = replayFiles().sort(function (a, b) {
      var sa = start(a), sb = start(b);
      if (sa[0] !== sb[0]) return sa[0] < sb[0] ? 1 : -1;
      return sb[1] - sa[1] || b.mtime - a.mtime;
    });
    for (var i = 0; i < files.length; i++) {
      if (played(files[i].name)) return files[i];
    }
    return files[0];
  }

  function downloadLast() {
    var newest = lastGame();
    if (!newest) {
      pageNote('No game has been recorded in this browser yet.');
      return;
    }
    var bytes = FS.readFile(replaysPath + '/' + newest.name);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = newest.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    pageNote('');
  }

  // A name for the chosen file in the game's folder: letters, digits, dots,
  // dashes and underscores only.
  function safeName(name) {
    var clean = String(name).replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '').slice(-60);
    return clean || 'replay.dxr';
  }

  function watchFile(file) {
    if (!file) return;
    var reader = new FileReader();
    reader.onerror = function () { pageNote('The file cannot be read.'); };
    reader.onload = function () {
      try {
        try { FS.mkdir(watchingPath); } catch (e) {}
        FS.readdir(watchingPath).forEach(function (name) {
          if (name !== '.' && name !== '..') FS.unlink(watchingPath + '/' + name);
        });
        FS.writeFile(watchingPath + '/' + safeName(file.name), new Uint8Array(reader.result));
      } catch (e) {
        pageNote('The replay cannot be put in the game\'s folder: ' + e);
        return;
      }
      goTo(address('replay'));
    };
    reader.readAsArrayBuffer(file);
  }

  function attachReplayControls() {
    var download = document.getElementById('download');
    var chooser = document.getElementById('replay-file');
    var open = document.getElementById('open-replay');
    var demo = document.getElementById('watch');
    if (download) {
      download.addEventListener('click', function () {
        downloadLast();
        canvas.focus({ preventScroll: true });
      });
    }
    if (open && chooser) {
      open.addEventListener('click', function () { chooser.click(); });
      chooser.addEventListener('change', function () {
        watchFile(chooser.files && chooser.files[0]);
        chooser.value = '';
      });
    }
    if (demo) {
      // While watching, the same button leaves for a game.
      if (use !== 'play') {
        demo.textContent = 'Play';
        demo.title = 'Stop watching and play';
      }
      demo.addEventListener('click', function () { goTo(address(use === 'play' ? 'demo' : '')); });
    }
    // The player's own pointer shows while watching: the one on the picture is the replay's.
    if (use !== 'play') canvas.classList.add('watching');
  }

  function attach() {
    canvas = Module.canvas || document.getElementById('screen');
    noteBox = document.getElementById('note');
    if (!canvas) return;
    context2d = canvas.getContext('2d', { alpha: false });
    image = context2d.createImageData(640, 350);
    canvas.addEventListener('mousemove', onMouseMove);
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('keydown', onKeyDown);
    // What was written just before the page goes away is stored at once.
    window.addEventListener('pagehide', function () { keepFiles(true); });
    // A hidden page or one that lost the focus pauses the game (the host decides).
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        keepFiles(true);
        push({ type: 5 });
      }
    });
    attachControls();
    registerWorker();
    window.addEventListener('blur', function () { push({ type: 5 }); });
  }

  function scoresKey() {
    try {
      var st = FS.stat(scoresPath);
      return st.ino + ':' + st.mtime.getTime() + ':' + st.size;
    } catch (e) {
      return null;
    }
  }

  // A key that changes whenever the replays folder does: its files' names and sizes.
  function replaysKeys() {
    var files = replayFiles();
    return {
      names: files.map(function (f) { return f.name; }).sort().join('/'),
      all: files.map(function (f) { return f.name + ':' + f.size + ':' + f.mtime; }).sort().join('/'),
    };
  }

  // Stores the game's folder when the high score file was written anew or a
  // replay came, went or was renamed; a replay that only grows, at most every
  // couple of seconds (or at once with `now`).
  function keepFiles(now) {
    var key = scoresKey();
    var replays = replaysKeys();
    var changed = key !== store.lastKey || replays.names !== store.replayNames;
    var grown = replays.all !== store.replaysKey;
    var due = grown && (now || performance.now() >= store.replaySyncAt + replaySyncMs);
    if (!changed && !due) return;
    store.lastKey = key;
    store.replayNames = replays.names;
    store.replaysKey = replays.all;
    store.replaySyncAt = performance.now();
    syncOut();
  }

  // Runs `then` once everything written so far is stored.
  function afterSync(then) {
    if (!store.persist) {
      then();
      return;
    }
    store.after.push(then);
    store.replaySyncAt = 0;
    if (store.syncing) store.again = true;
    else syncOut();
  }

  function syncOut() {
    if (!store.persist) return;
    if (store.syncing) {
      store.again = true;
      return;
    }
    store.syncing = true;
    FS.syncfs(false, function (err) {
      store.syncing = false;
      if (err) {
        store.errors++;
        console.warn('derrix: the high scores could not be stored: ' + err);
      } else {
        store.syncs++;
      }
      if (store.again) {
        store.again = false;
        syncOut();
        return;
      }
      var after = store.after;
      store.after = [];
      after.forEach(function (then) { then(); });
    });
  }

  // The game's folder in IndexedDB, read back before the program starts.
  function mountFolder() {
    FS.mkdir(folder);
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('derrix: no browser storage: ' + e);
      return;
    }
    addRunDependency('derrix-folder');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('derrix: the high scores cannot be kept in this browser: ' + err);
      } else {
        store.persist = true;
      }
      store.lastKey = scoresKey();
      var replays = replaysKeys();
      store.replayNames = replays.names;
      store.replaysKey = replays.all;
      removeRunDependency('derrix-folder');
    });
  }

  function validName(name) {
    return typeof name === 'string' && /^[A-Z0-9]{1,8}(\.[A-Z0-9]{1,3})?$/.test(name);
  }

  var api = {
    limitMicros: 0,
    attach: attach,
    mountFolder: mountFolder,
    query: function () { return String(window.location.search || ''); },
    // The local date and time of day, read once at start-up: year, month, day, milliseconds since midnight.
    startClock: function (out) {
      var d = new Date();
      var at = out >> 3;
      HEAPF64[at] = d.getFullYear();
      HEAPF64[at + 1] = d.getMonth() + 1;
      HEAPF64[at + 2] = d.getDate();
      HEAPF64[at + 3] = ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
    },
    inputWaiting: function () { return queue.length && !held ? 1 : 0; },
    nextEvent: function (values, text, size) {
      if (held) return 0;
      var e = queue.shift();
      if (!e) return 0;
      for (var i = 0; i < 6; i++) HEAPF64[(values >> 3) + i] = e.values ? e.values[i] : 0;
      stringToUTF8(e.text || '', text, size);
      return e.type;
    },
    // Copies one changed rectangle of the host's RGBA picture onto the canvas;
    // the first rectangle of a present counts the frame. `shot` is the machine
    // time the picture belongs to (-1 when it belongs to none).
    show: function (rgba, x, y, w, h, first, shot) {
      status.shot = shot;
      if (!context2d) return;
      var data = image.data;
      for (var row = y; row < y + h; row++) {
        var at = (row * 640 + x) * 4;
        data.set(HEAPU8.subarray(rgba + at, rgba + at + w * 4), at);
      }
      context2d.putImageData(image, 0, 0, x, y, w, h);
      if (first) counts.frames++;
    },
    // Resolves after ms milliseconds, or at once when input comes (or is waiting).
    sleepForInput: function (ms) {
      return new Promise(function (resolve) {
        if (queue.length && !held) {
          resolve();
          return;
        }
        var timer = setTimeout(function () {
          waking = null;
          resolve();
        }, ms);
        waking = function () {
          waking = null;
          clearTimeout(timer);
          resolve();
        };
      });
    },
    sound: function (beep, startSeconds, nowSeconds, seconds, frequency) {
      if (!audio || audio.context.state !== 'running') return;
      var ctx = audio.context;
      // Host time to audio time by one offset, kept while the two clocks agree,
      // so that the notes of a tune follow each other without gaps.
      var wanted = ctx.currentTime + 0.05 - nowSeconds;
      if (audioOffset === null || Math.abs(audioOffset - wanted) > 0.05) audioOffset = wanted;
      var start = startSeconds + audioOffset;
      var end = start + seconds;
      if (end <= ctx.currentTime) return;
      start = Math.max(start, ctx.currentTime);
      var ramp = Math.min(0.0015, (end - start) / 4);
      var osc = ctx.createOscillator();
      osc.type = 'square';
      osc.frequency.setValueAtTime(frequency, start);
      var gain = ctx.createGain();
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(1, start + ramp);
      gain.gain.setValueAtTime(1, end - ramp);
      gain.gain.linearRampToValueAtTime(0, end);
      osc.connect(gain);
      gain.connect(beep ? audio.master : audio.notes);
      if (beep) {  // the beep sounds over the queued notes
        audio.notes.gain.setValueAtTime(0, start);
        audio.notes.gain.setValueAtTime(1, end);
      }
      osc.onended = function () { gain.disconnect(); };
      osc.start(start);
      osc.stop(end + 0.01);
      counts.sounds++;
    },
    status: function (now, blocked, x, y, shown, inputs) {
      status.inputs = inputs;
      status.now = now;
      status.blocked = !!blocked;
      status.x = x;
      status.y = y;
      status.shown = !!shown;
    },
    // While paused the speaker's queued notes wait with the game.
    paused: function (on) {
      status.paused = !!on;
      if (!audio) return;
      if (on) audio.context.suspend();
      else audio.context.resume();
    },
    keyDelivered: function (ascii, scan) {
      keyLog.push([ascii, scan]);
      if (keyLog.length > 32) keyLog.shift();
    },
    keepFiles: function () { keepFiles(false); },
    caption: function (text) { status.caption = text; },
    replayResult: function (difference) { status.replayResult = difference; },
    // The program ended: the page goes where it was asked to, back to a game
    // after watching, or says how to play again.
    finish: function (exitStatus, message) {
      status.finished = true;
      status.exitStatus = exitStatus;
      status.message = message;
      var target = nextAddress || (use !== 'play' && !message ? address('') : null);
      if (target) {
        move(target);
        return;
      }
      keepFiles(true);
      if (use !== 'play') {
        // A reload plays.
        window.history.replaceState(null, '', address(''));
        note(message + ' Reload the page to play.');
        return;
      }
      note((message ? message + ' ' : 'The game has ended. ') + 'Reload the page to play again.');
    },
  };

  // For the browser test: the host's state, the virtual clock's limit, and the game's folder.
  window.derrixTest = {
    state: function () {
      return {
        now: status.now, blocked: status.blocked, x: status.x, y: status.y, shown: status.shown, paused: status.paused,
        finished: status.finished, exitStatus: status.exitStatus, message: status.message,
        queue: queue.length, frames: counts.frames, sounds: counts.sounds, keys: keyLog.slice(),
        persist: store.persist, syncs: store.syncs, syncErrors: store.errors, syncing: store.syncing,
        audio: audio ? audio.context.state : 'none', limit: api.limitMicros,
        muted: page.muted, volume: audio ? audio.master.gain.value : null,
        fullscreenRequests: page.fullscreenRequests, worker: page.worker,
        use: use, shot: status.shot, inputs: status.inputs, caption: status.caption,
        replayResult: status.replayResult,
        controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
      };
    },
    advanceTo: function (micros) {
      var m = Math.floor(Number(micros));
      if (isFinite(m) && m > api.limitMicros && m <= 1e13) api.limitMicros = m;
    },
    replays: function () { return replayFiles(); },
    hold: function (on) { held = !!on; },
    readFile: function (name) {
      if (!validName(name)) return null;
      try { return FS.readFile(folder + '/' + name, { encoding: 'utf8' }); } catch (e) { return null; }
    },
    writeFile: function (name, text) {
      if (!validName(name) || typeof text !== 'string' || text.length > 65536) return false;
      FS.writeFile(folder + '/' + name, text);
      return true;
    },
  };
  return api;
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  DerrixWeb.attach();
  DerrixWeb.mountFolder();
});
