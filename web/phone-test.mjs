// The page as a phone meets it, in headless Chromium emulating one (412 x 915 CSS pixels at 2.6 device
// pixels, touch; the CPU slowed 4x and a 1.6 Mbit/s link with 150 ms round trips where it matters):
// bytes on the wire, the drawing scale, the offline copy and its replacement by a new build, saves that
// survive an immediate reload, no or a failing IndexedDB, vibration, the pause while hidden, page
// options named like built-in properties, a level in a link, headless runs, and downloads that fail.
// Run by browser-test.mjs, which passes its browser, servers and check().
import { cpSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { serve } from './serve.mjs';

export const Phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const MaxWireBytes = 1.2e6;
// The game's log lines reach the console as errors (standard error): only its warnings and errors count.
const logLine = /^\[[^\]]*\] \[wobble-road\] \[(info|debug|trace)\]/;

export async function phoneChecks({ browser, pageDir, work, check }) {
  // The phone's page is served from a copy, so a new build can be put in its place.
  const dir = path.join(work, 'phone-page');
  cpSync(pageDir, dir, { recursive: true });
  const server = await serve(dir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.newContext(Phone);
  const errors = [];
  const page = await newPage(context, errors);
  try {
    await firstVisit(page, base, context, check);
    await offline(page, base, dir, context, check);
    await savedAtOnce(page, base, check);
    await storageProblems(context, base, check);
    await vibration(page, base, check);
    await hiddenPause(page, base, check);
    await options(page, base, check);
    await headless(page, base, check);
  } finally {
    await context.close();
    server.close();
  }
  await failedDownloads(browser, pageDir, work, check);
  check('phone: no unexpected page errors', errors.length === 0, errors.slice(0, 5).join(' | '));
}

async function newPage(context, errors) {
  const page = await context.newPage();
  // The browser's vibration call, recorded.
  await page.addInitScript(() => {
    window.vibrateCalls = [];
    navigator.vibrate = (pattern) => { window.vibrateCalls.push(pattern); return true; };
  });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && !page.expectErrors && !logLine.test(m.text())) errors.push(m.text());
  });
  return page;
}
const frameDrawn = () => window.wobble && (window.wobble.firstFrameMs !== null || window.wobble.error);
const ended = () => window.wobble && (window.wobble.ended || window.wobble.error);
async function open(page, url, until, timeout = 240000) {
  await page.goto(url);
  await page.waitForFunction(until, null, { timeout, polling: 100 });
  return page.evaluate(() => ({ ...window.wobble, firstTouchHooks: undefined }));
}
// The colour at a CSS point of the page as shown (a 1 x 1 screenshot: its first pixel's bytes are as
// stored whatever the row's PNG filter).
async function colourAt(page, x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, scale: 'css' });
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('ascii', at + 4, at + 8) === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return Array.from(inflateSync(Buffer.concat(idat)).subarray(1, 4));
}
const levelOf = (report) => Number((/"level_index":(\d+)/.exec(report || '') || [])[1]);

// First visit on the slow link with the CPU slowed: compressed bytes, first frame, the scale lowering.
async function firstVisit(page, base, context, check) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let wire = 0;
  const encodings = {};
  cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
  const onResponse = (r) => { encodings[r.url().split('/').pop()] = r.headers()['content-encoding'] || 'none'; };
  page.on('response', onResponse);
  const start = Date.now();
  const first = await open(page, base, frameDrawn);
  const firstMs = Date.now() - start;
  const big = Object.entries(encodings).filter(([name]) => /\.(wasm|data|js)$/.test(name));
  check('phone: brotli for the big files', big.length === 3 && big.every(([, e]) => e === 'br'),
    JSON.stringify(encodings));
  check(`phone: at most ${MaxWireBytes / 1e6} MB on the wire`, wire > 0 && wire <= MaxWireBytes,
    `${(wire / 1e6).toFixed(2)} MB; first frame after ${(firstMs / 1000).toFixed(1)} s at 1.6 Mbit/s, CPU 4x`);
  check('phone: first frame drawn at two pixels per CSS pixel', !first.error &&
    JSON.stringify(first.firstCanvas) === JSON.stringify([824, 1830]), `${first.firstCanvas} ${first.error || ''}`);
  // With the CPU slowed the frames run late: the scale comes down (never below one CSS pixel).
  await page.waitForFunction(() => window.wobble.drawScale < 2, null, { timeout: 30000, polling: 200 }).catch(() => {});
  const slowed = await page.evaluate(() => ({ scale: window.wobble.drawScale, canvas: [canvas.width, canvas.height] }));
  const fits = slowed.canvas[0] === Math.round(412 * slowed.scale) && slowed.canvas[1] === Math.round(915 * slowed.scale);
  check('phone: the drawing scale lowers with the CPU slowed', slowed.scale < 2 && slowed.scale >= 1 && fits,
    `scale ${slowed.scale}, canvas ${slowed.canvas}`);
  // The whole picture still fills the screen at the lower scale: PLAY at the bottom centre, the
  // settings gear in the top right corner.
  const play = await colourAt(page, 120, 780), gear = await colourAt(page, 340, 40);
  check('phone: the picture fits the screen at the lower scale', play[0] > 200 && play[1] > 160 && play[2] < 120 &&
    gear[2] > 150 && gear[0] < 120, `PLAY ${play}, gear ${gear}`);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1 });
  page.off('response', onResponse);
  await cdp.detach();
}

// A second visit without the network plays; a new build's worker replaces the old cache.
async function offline(page, base, dir, context, check) {
  const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('wobble-road-')));
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
    { timeout: 60000, polling: 200 });
  const before = await cacheNames();
  await context.setOffline(true);
  const run = await open(page, base + '?level=0&autoplay&until-outcome&report&speed=8', ended);
  await context.setOffline(false);
  check('phone: offline reload plays a level', /"outcome":"won"/.test(run.report || '') && before.length === 1,
    `${run.report || run.error}; caches ${before}`);

  // A new build: another page text and so another worker version (their compressed copies go).
  const html = path.join(dir, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<title>Wobble Road</title>', '<title>Wobble Road</title> '));
  const worker = path.join(dir, 'sw.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "new$1"'));
  readdirSync(dir).filter((n) => /^(sw\.js|index\.html)\.(br|gz)$/.test(n)).forEach((n) => rmSync(path.join(dir, n)));
  await open(page, base, frameDrawn);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => (await caches.keys()).some((n) => n.startsWith('wobble-road-new')), null,
    { timeout: 60000, polling: 300 }).catch(() => {});
  // The new worker deletes the old cache when it takes over: at once where the old one has nothing in
  // flight, else on the next visit, which the reload here stands for.
  await open(page, base, frameDrawn);
  await page.waitForFunction(async () => (await caches.keys()).filter((n) => n.startsWith('wobble-road-')).length === 1,
    null, { timeout: 30000, polling: 300 }).catch(() => {});
  const after = await cacheNames();
  check('phone: a new build replaces the old cache', after.length === 1 && after[0].startsWith('wobble-road-new'),
    `before ${before}, after ${after}`);
}

// Progress survives a reload 0, 30, 100 and 300 ms after a win.
async function savedAtOnce(page, base, check) {
  // 0 ms twice: without the localStorage copy, one of three such reloads lost the level in a trial.
  for (const delay of [0, 0, 30, 100, 300]) {
    const start = levelOf((await open(page, base + '?headless&frames=2&report', ended)).report);
    await page.goto(base + '?headless&autoplay&until-outcome&report');
    // The reload is started by the page itself, the given time after the save of the win (the
    // preference file renamed into place with the next level), while its IndexedDB sync may still run.
    await page.evaluate(([ms, next]) => {
      const rename = FS.rename;
      let going = false; // (the run's end saves the file once more)
      FS.rename = function (from, to) {
        const result = rename.apply(this, arguments);
        if (!going && to === '/data/prefs.json' && FS.readFile(to, { encoding: 'utf8' }).includes(`"CurrentLevel": ${next}`)) {
          going = true;
          setTimeout(() => { location.href = location.pathname + '?headless&frames=2&report'; }, ms);
        }
        return result;
      };
    }, [delay, start + 1]);
    await page.waitForURL(/frames=2/, { timeout: 240000 });
    await page.waitForFunction(ended, null, { timeout: 60000, polling: 100 });
    const next = levelOf(await page.evaluate(() => window.wobble.report));
    check(`phone: a reload ${delay} ms after a win keeps the level reached`, next === start + 1,
      `level index ${start} won, ${next} after the reload`);
  }
}

// No IndexedDB or a failing one: the game plays and keeps progress in localStorage; with neither, it
// plays and says once that progress will not be kept.
async function storageProblems(context, base, check) {
  const breakers = {
    'no IndexedDB': () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true }),
    'a failing IndexedDB': () => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'InvalidStateError'); };
    },
  };
  const noLocalStorage = () => Object.defineProperty(window, 'localStorage', { configurable: true,
    get: () => { throw new DOMException('denied', 'SecurityError'); } });
  for (const [name, breaker] of Object.entries(breakers)) {
    for (const mirror of [true, false]) {
      const page = await newPage(context, []);
      page.expectErrors = true;
      await page.addInitScript(breaker);
      if (!mirror) await page.addInitScript(noLocalStorage);
      const start = levelOf((await open(page, base + '?headless&frames=2&report', ended)).report);
      const won = await open(page, base + '?headless&autoplay&until-outcome&report', ended);
      const again = await open(page, base + '?headless&frames=2&report', ended);
      const menu = await open(page, base, frameDrawn);
      const shown = await page.evaluate(() => document.getElementById('notice').textContent);
      const played = /"outcome":"won"/.test(won.report || '') && !menu.error && menu.firstFrameMs !== null;
      if (mirror) {
        check(`phone: ${name}: plays and keeps progress`, played && levelOf(again.report) === start + 1 &&
          menu.notices.length === 0, `level ${start} won, then ${levelOf(again.report)}; notices ${menu.notices}`);
      } else {
        check(`phone: ${name} and no localStorage: plays and says once that progress is not kept`, played &&
          menu.notices.length === 1 && /will not be kept/.test(shown), `notices ${JSON.stringify(menu.notices)}`);
      }
      await page.close();
    }
  }
}

// The Vibration switch: on, the game's pulses reach the browser's call; off, none do.
async function vibration(page, base, check) {
  const play = async () => {
    const run = await open(page, base + '?level=0&autoplay&until-outcome&report&speed=4', ended);
    return { run, calls: await page.evaluate(() => window.vibrateCalls) };
  };
  const on = await play();
  const lengths = new Set([30, 100, 150]);
  check('phone: vibration on: the game\'s pulses reach navigator.vibrate', on.calls.length > 0 &&
    on.calls.every((ms) => lengths.has(ms)) && JSON.stringify(on.calls) === JSON.stringify(on.run.vibrations),
    `${on.calls.length} pulses: ${on.calls.slice(0, 12)}`);
  const toggle = '?headless&frames=40&press=settings@5&press=vibration@15&press=close-settings@25';
  await open(page, base + toggle, ended);
  const off = await play();
  await open(page, base + toggle, ended);
  check('phone: vibration off: no pulse', off.calls.length === 0 && /"outcome":"won"/.test(off.run.report || ''),
    `${off.calls.length} pulses`);
}

// A hidden tab draws and steps nothing; shown again, it goes on.
async function hiddenPause(page, base, check) {
  await open(page, base + '?level=0', frameDrawn);
  await page.waitForTimeout(500);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const a = await page.evaluate(() => window.wobble.frames);
  await page.waitForTimeout(800);
  const b = await page.evaluate(() => window.wobble.frames);
  await setHidden(false);
  await page.waitForTimeout(800);
  const c = await page.evaluate(() => window.wobble.frames);
  check('phone: paused while hidden, going on when shown', b - a <= 1 && c > b, `frames ${a}, ${b} hidden, ${c} shown`);
}

// Keys named like built-in object properties are unknown options; an overlong run is refused.
async function options(page, base, check) {
  page.expectErrors = true;
  const keys = ['constructor', 'hasOwnProperty', 'isPrototypeOf', 'propertyIsEnumerable', 'toString', '__proto__',
    'toLocaleString', 'valueOf=1'];
  const wrong = [];
  for (const key of keys) {
    const run = await open(page, base + '?' + key, () => window.wobble && window.wobble.error, 30000).catch((e) => ({ error: String(e) }));
    if (!(run.error || '').includes(`unknown option "${key.split('=')[0]}"`)) wrong.push(`${key}: ${run.error}`);
  }
  check('phone: options named like built-in properties are unknown options', wrong.length === 0, wrong.join(' | '));
  const long = await open(page, base + '?headless&autoplay&seconds=1000000000', () => window.wobble.error, 30000);
  check('phone: an overlong page run is refused', /at most 3600/.test(long.error || ''), long.error);
  page.expectErrors = false;
}

// A level in a link plays without being stored; a long headless run keeps the tab alive and shows progress.
async function headless(page, base, check) {
  const stored = levelOf((await open(page, base + '?headless&frames=2&report', ended)).report);
  const far = await open(page, base + '?headless&level=2147483647&frames=30&report', ended);
  const after = levelOf((await open(page, base + '?headless&frames=2&report', ended)).report);
  const prefs = await page.evaluate(() => FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
  check('phone: a level in the URL plays without being stored', levelOf(far.report) === 2147483647 &&
    after === stored && !prefs.includes('2147483647'), `stored ${stored}, link played ${levelOf(far.report)}, then ${after}`);

  await page.goto(base + '?headless&autoplay&frames=200000');
  await page.waitForFunction(() => window.wobble.progress && window.wobble.progress.frames > 0, null, { timeout: 60000 });
  const samples = [];
  for (let i = 0; i < 3; ++i) {
    const t = Date.now();
    const p = await page.evaluate(() => ({ frames: window.wobble.progress.frames, total: window.wobble.progress.total,
      text: document.getElementById('message').textContent }));
    samples.push({ ...p, answerMs: Date.now() - t });
    await page.waitForTimeout(700);
  }
  check('phone: a long headless run answers and shows its progress', samples.every((s) => s.answerMs < 1000) &&
    samples[2].frames > samples[0].frames && samples[0].total === 200000 && /Running… \d+%/.test(samples[2].text),
    samples.map((s) => `${s.frames}/${s.total} "${s.text}" ${s.answerMs} ms`).join(', '));
}

// Downloads that fail (refused, stalled, or a sandboxed frame) say what failed and offer a retry that
// works once the files come. Served from another origin, which has no offline copy.
async function failedDownloads(browser, pageDir, work, check) {
  const server = await serve(pageDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  // Each case in a fresh context: a file already in the browser's cache is never asked for.
  const fresh = async () => {
    const context = await browser.newContext(Phone);
    return { context, page: await context.newPage() };
  };
  const failure = (page) => page.waitForFunction(() => window.wobbleFailure, null, { timeout: 60000, polling: 100 })
    .then(() => page.evaluate(() => ({ text: window.wobbleFailure,
      retry: getComputedStyle(document.getElementById('retry')).display !== 'none' })))
    .catch(() => ({ text: 'nothing said' }));
  try {
    for (const ext of ['js', 'wasm', 'data']) {
      const { context, page } = await fresh();
      const pattern = new RegExp(`/index\\.[0-9a-f]+\\.${ext}$`);
      await page.route(pattern, (route) => route.abort());
      await page.goto(base);
      const shown = await failure(page);
      await page.unroute(pattern);
      check(`phone: a refused .${ext} download is named, with a retry`, new RegExp(`\\.${ext}\\)`).test(shown.text) &&
        shown.retry, shown.text);
      if (ext === 'data') {
        await page.click('#retry', { timeout: 5000 }).catch(() => {});
        const loaded = await page.waitForFunction(frameDrawn, null, { timeout: 120000 }).then(() => true, () => false);
        check('phone: retry loads the game', loaded && await page.evaluate(() => !window.wobble.error));
      }
      await context.close();
    }

    const stall = await fresh();
    await stall.page.addInitScript(() => { window.wobbleStallMs = 3000; });
    await stall.page.route(/\.data$/, () => {}); // never answered
    await stall.page.goto(base);
    const stalled = await failure(stall.page);
    check('phone: a stalled download says so, with a retry', /stopped arriving/.test(stalled.text) && stalled.retry,
      stalled.text);
    await stall.context.close();

    const framed = await fresh();
    await framed.page.setContent(`<iframe sandbox="allow-scripts" src="${base}" style="width:400px;height:800px"></iframe>`);
    await framed.page.waitForTimeout(500);
    const frame = framed.page.frames().find((f) => f.url().startsWith(base));
    const said = frame ? await frame.waitForFunction(() => window.wobbleFailure, null, { timeout: 60000 })
      .then(() => frame.evaluate(() => window.wobbleFailure)).catch(() => 'nothing said') : 'no frame';
    check('phone: a sandboxed frame says what failed', /could not be/.test(said), said);
    await framed.context.close();
  } finally {
    server.close();
  }
}
