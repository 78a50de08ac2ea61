// The page's state, read by the browser test and the page's parts: window.wobble. First of the page's
// scripts.
window.wobble = {
  start: performance.now(), firstFrameMs: null, firstCanvas: null, frames: 0, drawScale: null, ended: false,
  status: null, report: null, error: null, syncs: 0, syncing: false, recordedTaps: null, progress: null,
  vibrations: [], notices: [],
};
