// The page around the game: the URL query as options (options.js), saved data (storage.js), the
// loading bar and its failures, sound started by the first touch, vibration, the notice line, the
// service worker. Runs before the game's module starts (--pre-js, after options.js and storage.js).
(function (page) {
  'use strict';
  const state = window.wobble;
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');

  function showError(text) {
    state.error = state.error ? state.error + '\n' + text : text;
    message.textContent = state.error;
    message.className = 'error';
    loading.classList.remove('done');
  }

  // A line over the game for a few seconds (each text once per visit).
  const notice = document.getElementById('notice');
  let noticeTimer = null;
  page.notify = function (text) {
    if (state.notices.includes(text)) return;
    state.notices.push(text);
    notice.textContent = text;
    notice.classList.add('shown');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => notice.classList.remove('shown'), 8000);
  };

  let query;
  try {
    query = page.optionsFromQuery(window.location.search, page.DataDir);
  } catch (e) {
    query = null;
    showError('wobble-road: ' + e.message);
    console.error('wobble-road: ' + e.message);
  }

  // --- Sound: browsers start audio only from a user gesture, so the first touch resumes it.
  state.firstTouchHooks = [];
  function onFirstGesture() {
    for (const type of ['pointerdown', 'touchstart', 'keydown']) document.removeEventListener(type, onFirstGesture, true);
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    for (const hook of state.firstTouchHooks) hook();
  }
  for (const type of ['pointerdown', 'touchstart', 'keydown']) document.addEventListener(type, onFirstGesture, true);

  // --- Vibration: the game asks (behind its Vibration switch and its own limits); the browser's
  // call vibrates where there is one.
  Module.wobbleVibrate = (milliseconds) => {
    state.vibrations.push(milliseconds);
    try {
      if (typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
    } catch (e) {
      // a browser that refuses (no user gesture yet) simply does not vibrate
    }
  };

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

  // --- Loading: the bar follows the data download; any progress keeps the stall watch quiet.
  const progressed = (what) => {
    window.wobbleProgressAt = Date.now();
    if (what) window.wobbleWaitingFor = what;
  };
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
    progressed();
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) fill.style.width = Math.min(100, 100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    if (!state.error && !window.wobbleFailure && text) message.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.monitorRunDependencies = (left) => progressed(left ? `${left} part${left > 1 ? 's' : ''} of the game` : null);
  Module.onRuntimeInitialized = () => { window.wobbleLoaded = true; };
  Module.onAbort = (what) => {
    if (!window.wobbleLoaded) window.wobbleFailed(`The game could not be started (${String(what).slice(0, 160)}).`);
  };
  Module.onFrameDrawn = (frame, drawScale) => {
    state.frames++;
    state.drawScale = drawScale;
    if (state.firstFrameMs === null) {
      state.firstFrameMs = performance.now();
      state.firstCanvas = [canvas.width, canvas.height];
      fill.style.width = '100%';
      if (!state.error) loading.classList.add('done');
    }
  };
  // A headless run shows how far it got.
  Module.onRunProgress = (done, total) => {
    state.progress = { frames: done, total };
    if (state.error) return;
    if (total > 0) fill.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
    message.textContent = total > 0 ? `Running… ${Math.floor((100 * done) / total)}%` : `Running… frame ${done}`;
  };
  Module.onRunEnded = (status) => {
    state.ended = true;
    state.status = status;
    if (query && query.headless && !state.error) message.textContent = status === 0 ? 'Run ended.' : 'Run failed.';
    if (query && query.record) {
      try {
        state.recordedTaps = FS.readFile(page.RecordFile, { encoding: 'utf8' });
        console.log('recorded taps:\n' + state.recordedTaps);
      } catch (e) {
        console.error('wobble-road: no taps were recorded');
      }
    }
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    page.mountData();
    if (query && query.taps !== null) FS.writeFile(page.TapsFile, query.taps);
  });

  // --- Installable and offline: the service worker keeps this build's files (not on file:// pages).
  if ('serviceWorker' in navigator && window.isSecureContext && window.wobbleFiles) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('wobble-road: no offline copy: ' + e));
    });
  }
})(window.wobblePage = window.wobblePage || {});
