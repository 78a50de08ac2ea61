// Saved data: the game's data folder (/data) kept in IndexedDB, with the preference file (progress and
// settings) also mirrored synchronously into localStorage on every save, so a reload or a closed tab at
// any moment after a save keeps it; at start the newer of the two copies wins. Where neither can keep
// the preferences (no IndexedDB or a failing one, and no localStorage), the game plays on memory alone
// and the player is told once.
(function (page) {
  'use strict';
  const state = window.wobble;
  const DataDir = (page.DataDir = '/data');
  const PrefsFile = DataDir + '/prefs.json';
  const MirrorKey = 'wobble-road:' + PrefsFile;
  state.storage = { indexedDB: false, mirror: false, notice: null };

  // localStorage itself may be missing or throw on any access (sandboxed frames, some private modes).
  function openMirror() {
    try {
      const store = window.localStorage;
      store.setItem(MirrorKey + ':probe', '1');
      store.removeItem(MirrorKey + ':probe');
      return store;
    } catch (e) {
      return null;
    }
  }
  const mirror = openMirror();
  state.storage.mirror = !!mirror;
  function hasIndexedDB() {
    try {
      return !!window.indexedDB;
    } catch (e) {
      return false;
    }
  }

  function checkKept() {
    if (state.storage.indexedDB || state.storage.mirror || state.storage.notice) return;
    state.storage.notice = 'Progress will not be kept: this browser does not let the page store data.';
    page.notify(state.storage.notice);
  }
  function indexedDBFailed(what, err) {
    console.warn(`wobble-road: ${what} IndexedDB failed: ${err}`);
    state.storage.indexedDB = false;
    checkKept();
  }

  function saveMirror() {
    if (!mirror) return;
    try {
      const text = FS.readFile(PrefsFile, { encoding: 'utf8' });
      mirror.setItem(MirrorKey, JSON.stringify({ savedAt: Date.now(), text }));
      state.storage.mirror = true;
    } catch (e) {
      // A full store: IndexedDB may still keep it.
      if (state.storage.mirror) console.warn('wobble-road: the preferences cannot be mirrored: ' + e);
      state.storage.mirror = false;
      checkKept();
    }
  }
  // The mirrored copy when it is newer than the folder's (a save whose sync never finished).
  function restoreMirror() {
    let saved = null;
    try {
      saved = mirror && JSON.parse(mirror.getItem(MirrorKey) || 'null');
    } catch (e) {
      console.warn('wobble-road: the mirrored preferences are unreadable: ' + e);
    }
    if (!saved || typeof saved.text !== 'string' || typeof saved.savedAt !== 'number') return false;
    let fileTime = -Infinity;
    try {
      fileTime = FS.stat(PrefsFile).mtime.getTime();
    } catch (e) {
      // no file yet
    }
    if (saved.savedAt <= fileTime) return false;
    FS.writeFile(PrefsFile, saved.text);
    FS.utime(PrefsFile, saved.savedAt, saved.savedAt);
    return true;
  }

  // Every change under the folder asks for a sync; while one runs, further changes wait for one more
  // sync after it, so syncs never overlap and none is lost.
  let dirty = false, queued = false;
  function startSync() {
    dirty = false;
    state.syncing = true;
    state.syncs++;
    FS.syncfs(false, (err) => {
      state.syncing = false;
      if (err) indexedDBFailed('saving to', err);
      if (dirty) startSync();
    });
  }
  function requestSync() {
    dirty = true;
    if (!page.idbMounted) return;
    if (state.syncing || queued) return;
    // Writes of one frame (a temporary file, then its rename) become one sync.
    queued = true;
    queueMicrotask(() => {
      queued = false;
      if (dirty && !state.syncing) startSync();
    });
  }
  const underData = (path) => typeof path === 'string' && (path === DataDir || path.startsWith(DataDir + '/'));
  function watchWrites() {
    const wrap = (name, test, after) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (test.apply(null, arguments)) {
          if (after && after.apply(null, arguments)) saveMirror();
          requestSync();
        }
        return result;
      };
    };
    const written = (stream) => stream && (stream.flags & 3) !== 0;
    wrap('close', (stream) => written(stream) && underData(stream.path), (stream) => stream.path === PrefsFile);
    wrap('rename', (from, to) => underData(from) || underData(to), (from, to) => to === PrefsFile);
    wrap('unlink', (path) => underData(path));
    wrap('rmdir', (path) => underData(path));
  }
  // A tab that is hidden or closed may never run again: save what is pending now.
  function flush() {
    if (dirty && !state.syncing && page.idbMounted) startSync();
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });
  window.addEventListener('pagehide', flush);

  // Mounts the folder before the game starts; the game waits for the saved data to be read.
  page.mountData = function () {
    FS.mkdir(DataDir);
    const ready = () => {
      if (restoreMirror()) requestSync();
      watchWrites();
      checkKept();
    };
    if (!hasIndexedDB()) {
      console.warn('wobble-road: no IndexedDB in this browser: only the preferences are kept, in localStorage');
      ready();
      return;
    }
    FS.mount(FS.filesystems.IDBFS, {}, DataDir);
    page.idbMounted = true;
    state.storage.indexedDB = true;
    addRunDependency('wobble-data');
    FS.syncfs(true, (err) => {
      if (err) indexedDBFailed('reading saved data from', err);
      ready();
      removeRunDependency('wobble-data');
    });
  };
})(window.wobblePage = window.wobblePage || {});
