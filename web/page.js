// The page around the game: the URL query as command-line options, the loading bar, saved data kept in
// IndexedDB, sound started by the first touch. Runs before the game's module starts (--pre-js).
(function () {
  'use strict';
  const state = (window.wobble = {
    start: performance.now(), firstFrameMs: null, frames: 0, ended: false, status: null,
    report: null, error: null, syncs: 0, syncing: false, recordedTaps: null,
  });
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const DataDir = '/data';

  function showError(text) {
    state.error = state.error ? state.error + '\n' + text : text;
    message.textContent = state.error;
    message.className = 'error';
    loading.classList.remove('done');
  }

  // --- The URL query as options: each key maps to one option, each value is one argument (nothing is
  // split or expanded), and the game's own command-line parser checks them as it checks a shell's.
  const Flags = { 'autoplay': '--autoplay', 'until-outcome': '--until-outcome', 'debug-overlay': '--debug-overlay',
    'headless': '--headless' };
  const Values = { 'level': '--level', 'seed': '--seed', 'frames': '--frames', 'seconds': '--seconds',
    'press': '--press', 'analytics-url': '--analytics-url' };
  const TapsFile = '/tmp/taps.txt', RecordFile = '/tmp/recorded-taps.txt';
  function optionsFromQuery(search) {
    const args = ['--data-dir', DataDir];
    let taps = null, record = false, speed = 1;
    // (No destructuring: the toolchain's JavaScript optimizer does not read it.)
    for (const pair of new URLSearchParams(search)) {
      const key = pair[0], value = pair[1];
      if (key in Flags) {
        if (value !== '') throw new Error(`"${key}" takes no value`);
        args.push(Flags[key]);
      } else if (key in Values) {
        args.push(Values[key], value);
      } else if (key === 'report') {
        if (value !== '' && value !== '-') throw new Error('"report" takes no value: the report goes to the console');
        args.push('--report', '-');
      } else if (key === 'record-taps') {
        if (value !== '') throw new Error('"record-taps" takes no value: the taps go to the console');
        record = true;
      } else if (key === 'taps') {
        // Entries as in a taps file, separated by commas; the game checks each.
        if (/[\r\n]/.test(value)) throw new Error('"taps" holds entries separated by commas');
        taps = value.split(',').map((s) => s.trim()).filter((s) => s !== '').join('\n') + '\n';
        args.push('--taps', TapsFile);
      } else if (key === 'speed') {
        if (!/^([1-9]|1[0-6])$/.test(value)) throw new Error('"speed" wants a whole number from 1 to 16');
        speed = Number(value);
      } else {
        throw new Error(`unknown option "${key}"`);
      }
    }
    if (record) args.push('--record-taps', RecordFile);
    return { args, taps, record, speed };
  }

  let query;
  try {
    query = optionsFromQuery(window.location.search);
  } catch (e) {
    query = null;
    showError('wobble-road: ' + e.message);
    console.error('wobble-road: ' + e.message);
  }

  // --- Saved data: the data folder is IndexedDB-backed. Every change under it asks for a sync; while
  // one runs, further changes wait for one more sync after it, so saves never overlap and none is lost.
  let dirty = false;
  function startSync() {
    dirty = false;
    state.syncing = true;
    state.syncs++;
    FS.syncfs(false, (err) => {
      state.syncing = false;
      if (err) console.warn('wobble-road: saving to IndexedDB failed: ' + err);
      if (dirty) startSync();
    });
  }
  let queued = false;
  function requestSync() {
    dirty = true;
    if (state.syncing || queued) return;
    // Writes of one frame (a temporary file, then its rename) become one sync.
    queued = true;
    queueMicrotask(() => {
      queued = false;
      if (dirty && !state.syncing) startSync();
    });
  }
  function underData(path) {
    return typeof path === 'string' && (path === DataDir || path.startsWith(DataDir + '/'));
  }
  function watchWrites() {
    const wrap = (name, test) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (test.apply(null, arguments)) requestSync();
        return result;
      };
    };
    wrap('close', (stream) => stream && (stream.flags & 3) !== 0 && underData(stream.path));
    wrap('rename', (from, to) => underData(from) || underData(to));
    wrap('unlink', (path) => underData(path));
    wrap('rmdir', (path) => underData(path));
  }
  // A tab that is hidden or closed may never run again: save what is pending now.
  function flush() {
    if (dirty && !state.syncing) startSync();
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);

  // --- Sound: browsers start audio only from a user gesture, so the first touch resumes it.
  state.firstTouchHooks = [];
  function onFirstGesture() {
    for (const type of ['pointerdown', 'touchstart', 'keydown']) document.removeEventListener(type, onFirstGesture, true);
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    for (const hook of state.firstTouchHooks) hook();
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown']) document.addEventListener(type, onFirstGesture, true);

  // --- No page gestures: no scroll, zoom, selection or context menu over the game.
  const stop = (e) => e.preventDefault();
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('dblclick', stop);

  const canvas = document.getElementById('canvas');
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showError('The graphics context was lost: reload the page.');
  });

  Module.canvas = canvas;
  Module.noInitialRun = !query;
  Module.arguments = query ? query.args : [];
  Module.wobbleStepsPerFrame = query ? query.speed : 1;
  Module.print = (text) => {
    console.log(text);
    if (text.startsWith('{') && text.includes('"level_index"')) state.report = text;
  };
  Module.printErr = (text) => {
    console.error(text);
    // The game's own messages and the option parser's; log lines ("[time] [level] ...") stay in the console.
    if (!text.startsWith('[')) showError(text);
  };
  Module.setStatus = (text) => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    if (!state.error && text) message.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.onFrameDrawn = (frame) => {
    state.frames++;
    if (state.firstFrameMs === null) {
      state.firstFrameMs = performance.now();
      fill.style.width = '100%';
      if (!state.error) loading.classList.add('done');
    }
  };
  Module.onRunEnded = (status) => {
    state.ended = true;
    state.status = status;
    if (query && query.record) {
      try {
        state.recordedTaps = FS.readFile(RecordFile, { encoding: 'utf8' });
        console.log('recorded taps:\n' + state.recordedTaps);
      } catch (e) {
        console.error('wobble-road: no taps were recorded');
      }
    }
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(DataDir);
    FS.mount(FS.filesystems.IDBFS, {}, DataDir);
    if (query && query.taps !== null) FS.writeFile(TapsFile, query.taps);
    addRunDependency('wobble-data');
    FS.syncfs(true, (err) => {
      if (err) console.warn('wobble-road: saved data cannot be read from IndexedDB: ' + err);
      watchWrites();
      removeRunDependency('wobble-data');
    });
  });
  // A headless run (no window) ends when main returns.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => {
    if (query && query.args.includes('--headless')) Module.onRunEnded(0);
  });
})();
