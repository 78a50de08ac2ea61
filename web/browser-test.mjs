// The page in headless Chromium: first frame, PLAY pressed with a touch, a level played through the
// URL with its report compared to the native build's, a real picture on screen, progress kept across a
// reload, and every level's report the same as the native one's; the page server (server-test.mjs) and
// the page on an emulated phone (phone-test.mjs).
//
// Usage: node browser-test.mjs PAGE_DIR NATIVE_BINARY [SHOTS_DIR]
//
// Native reports come from the native binary run with the web build's maths library (musl's, from the
// emscripten package, preloaded): the page computes the same bits as the native build then, while the
// native build with glibc's maths differs by rounding in some functions (see the README).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { buildMuslMath } from './musl-math.mjs';
import { serverChecks } from './server-test.mjs';
import { phoneChecks } from './phone-test.mjs';
import { checkAnalyticsUpload } from './analytics-check.mjs';

// Two runs' reports agree on the play; `coins` is the total held, which depends on what earlier runs stored.
const samePlay = (a, b) => typeof a === 'string' && typeof b === 'string' &&
  a.replace(/"coins":\d+,/, '') === b.replace(/"coins":\d+,/, '');

const [pageDir, nativeBinary, shotsArg] = process.argv.slice(2);
if (!pageDir || !nativeBinary) {
  console.error('usage: node browser-test.mjs PAGE_DIR NATIVE_BINARY [SHOTS_DIR]');
  process.exit(2);
}
const work = mkdtempSync(path.join(tmpdir(), 'wobble-web-'));
const shots = shotsArg || path.join(work, 'shots');
mkdirSync(shots, { recursive: true });
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// --- Native reports.
const muslMath = buildMuslMath(work);
function nativeReport(args, { musl = true } = {}) {
  const dataDir = mkdtempSync(path.join(work, 'data-'));
  const out = execFileSync(nativeBinary, ['--headless', '--report', '-', '--data-dir', dataDir, ...args], {
    env: { ...process.env, ...(musl ? { LD_PRELOAD: muslMath } : {}) }, encoding: 'utf8' });
  rmSync(dataDir, { recursive: true, force: true });
  return out.trim().split('\n').filter((l) => l.startsWith('{')).pop();
}

// --- The browser: Debian's chromium, a fresh profile, SwiftShader for WebGL.
const server = await serve(pageDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
{
  // Paths outside the page folder and malformed escapes are refused, and the server keeps serving.
  const status = async (p) => (await fetch(base + p)).status;
  const refused = [await status('%E0'), await status('..%2Fpackage.json'), await status('%2e%2e/package.json')];
  const served = await status('');
  check('server refuses bad paths and keeps serving', refused.every((s) => s === 400 || s === 404) && served === 200,
    `refused ${refused.join(' ')}, page ${served}`);
}
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
// The system's browser, found on PATH.
const browserPath = process.env.CHROMIUM ||
  (process.env.PATH || '').split(':').map((d) => path.join(d, 'chromium')).find((f) => existsSync(f));
if (!browserPath) {
  console.error('browser test: no chromium on PATH');
  process.exit(1);
}
await serverChecks(pageDir, check);
const browser = await chromium.launch({ executablePath: browserPath, args, headless: true });
const context = await browser.newContext({
  viewport: { width: 540, height: 960 }, deviceScaleFactor: 2, hasTouch: true, isMobile: false });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));
// The game's log lines go to standard error, so the console's errors: only its warnings and errors count.
const logLine = /^\[[^\]]*\] \[wobble-road\] \[(info|debug|trace)\]/;
page.on('console', (m) => {
  if (m.type() === 'error' && !m.text().includes('favicon') && !logLine.test(m.text())) errors.push(m.text());
});

async function open(query, until) {
  const start = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(until, null, { timeout: 240000, polling: 100 });
  return { wobble: await page.evaluate(() => ({ ...window.wobble, firstTouchHooks: undefined })), ms: Date.now() - start };
}
const ended = () => window.wobble && (window.wobble.ended || window.wobble.error);

// A screenshot is a picture when it has many colours and no colour covers nearly all of it.
async function pictureStats(file) {
  const png = await page.screenshot({ path: file, scale: 'css' });
  return page.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const pixel = (x, y) => Array.from(data.slice((y * bitmap.width + x) * 4, (y * bitmap.width + x) * 4 + 3));
    return { colours: counts.size, dominant: Math.max(...counts.values()) / (data.length / 4),
      playButton: pixel(270, 791) };
  }, png.toString('base64'));
}
const isYellow = ([r, g, b]) => r > 200 && g > 160 && b < 120;

try {
  // 1. The menu: first frame, a real picture with the PLAY button.
  const menu = await open('', () => window.wobble && (window.wobble.firstFrameMs !== null || window.wobble.error));
  check('menu draws', menu.wobble.firstFrameMs !== null && !menu.wobble.error,
    `first frame ${(menu.wobble.firstFrameMs || 0).toFixed(0)} ms after navigation`);
  await page.waitForTimeout(300);
  const menuShot = await pictureStats(path.join(shots, 'menu.png'));
  check('menu screenshot is a picture', menuShot.colours > 50 && menuShot.dominant < 0.6,
    `${menuShot.colours} colours, largest ${(100 * menuShot.dominant).toFixed(0)}%`);
  check('PLAY button shown', isYellow(menuShot.playButton), `pixel ${menuShot.playButton}`);
  // The canvas at the CSS size times the drawing scale (the device pixel ratio, 2, at first; lower
  // when frames run late).
  const canvasFits = async (w, h) => {
    const [width, height, scale] = await page.evaluate(() => [document.getElementById('canvas').width,
      document.getElementById('canvas').height, window.wobble.drawScale]);
    return { ok: width === Math.round(w * scale) && height === Math.round(h * scale) && scale >= 1 && scale <= 2,
      detail: `${width}x${height} at ${scale}` };
  };
  check('canvas drawn at the device pixel ratio', JSON.stringify(menu.wobble.firstCanvas) === '[1080,1920]',
    `${menu.wobble.firstCanvas}`);

  // 2. PLAY pressed with a touch starts the level: the button is gone and frames go on.
  await page.touchscreen.tap(270, 791);
  await page.waitForTimeout(1500);
  const played = await pictureStats(path.join(shots, 'playing.png'));
  const framesAfter = await page.evaluate(() => window.wobble.frames);
  check('touch on PLAY starts the level', !isYellow(played.playButton) && framesAfter > menu.wobble.frames,
    `pixel ${played.playButton}, ${framesAfter} frames`);
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check('the first touch starts the sound', audio === 'running', `audio context ${audio}`);
  check('level screenshot is a picture', played.colours > 50 && played.dominant < 0.6,
    `${played.colours} colours, largest ${(100 * played.dominant).toFixed(0)}%`);

  // The mouse plays too: a fresh menu, PLAY clicked.
  await open('', () => window.wobble && window.wobble.firstFrameMs !== null);
  await page.waitForTimeout(300);
  await page.mouse.click(270, 791);
  await page.waitForTimeout(1500);
  const clicked = await pictureStats(path.join(shots, 'clicked.png'));
  check('mouse click on PLAY starts the level', !isYellow(clicked.playButton), `pixel ${clicked.playButton}`);

  // The canvas follows a resize of the viewport.
  await page.setViewportSize({ width: 400, height: 720 });
  await page.waitForTimeout(500);
  const resized = await canvasFits(400, 720);
  check('canvas follows a resize', resized.ok, resized.detail);
  await page.setViewportSize({ width: 540, height: 960 });

  // 3. A level played with autoplay through the URL, drawn, gives the native report.
  const shown = await open('?level=0&autoplay&until-outcome&report&speed=8', ended);
  await pictureStats(path.join(shots, 'autoplay-end.png'));
  const native0 = nativeReport(['--level', '0', '--autoplay', '--until-outcome']);
  check('autoplayed level 0 in the page: same report as native', samePlay(shown.wobble.report, native0),
    `page ${shown.wobble.report} native ${native0}`);
  check('autoplayed level 0 is won', /"outcome":"won"/.test(shown.wobble.report || ''));

  // 4. Writes to the data folder are synced in batches, one sync at a time, the last write included.
  const batching = await page.evaluate(async () => {
    let inFlight = 0, most = 0, calls = 0;
    const original = FS.syncfs;
    FS.syncfs = function (populate, callback) {
      calls++;
      most = Math.max(most, ++inFlight);
      return original.call(this, populate, (err) => { inFlight--; callback(err); });
    };
    for (let i = 0; i < 40; ++i) {
      FS.writeFile('/data/batch-test.txt', 'write ' + i);
      if (i % 4 === 3) await new Promise((r) => setTimeout(r, 1));
    }
    while (window.wobble.syncing) await new Promise((r) => setTimeout(r, 5));
    FS.syncfs = original;
    return { calls, most };
  });
  check('data folder syncs are batched and never overlap', batching.most === 1 && batching.calls >= 1 &&
    batching.calls < 40, `${batching.calls} syncs for 40 writes, at most ${batching.most} at once`);

  // 5. A reload keeps the level reached: level index 0 won without a level in the URL (the runs above
  // named theirs, which is not stored), the next run plays index 1.
  // (No wait for the run's last save: its sync starts at once, before the page goes.)
  const won = await open('?headless&autoplay&until-outcome&report', ended);
  const kept = await open('?headless&frames=2&report', ended);
  check('reload keeps the level reached', /"level_index":0,/.test(won.wobble.report || '') &&
    /"level_index":1,/.test(kept.wobble.report || ''), `${won.wobble.report} then ${kept.wobble.report}`);
  const lastWrite = await page.evaluate(() => FS.readFile('/data/batch-test.txt', { encoding: 'utf8' }));
  check('reload keeps the last of a batch of writes', lastWrite === 'write 39', lastWrite);

  // 6. Bad query values are refused with a message, as on the command line (those messages are the
  // only errors expected).
  const errorsBefore = errors.length;
  const bad = await open('?level=-3', () => window.wobble && window.wobble.error);
  check('bad query value refused', /level/i.test(bad.wobble.error || ''), JSON.stringify(bad.wobble.error));
  const unknown = await open('?scene=/etc/passwd', () => window.wobble && window.wobble.error);
  check('unknown query option refused', /unknown option/.test(unknown.wobble.error || ''));
  errors.length = errorsBefore;

  // 7. Every level, headless in the page, against the native build; and a recorded play replayed.
  // Every level the scene's catalogue names (WEB_TEST_LEVELS=N plays only the first N).
  const scene = readFileSync(new URL('../assets/scene.json', import.meta.url), 'utf8');
  const catalogue = (scene.match(/"levelTemplate"\s*:/g) || []).length;
  check('the level catalogue is found', catalogue > 0, `${catalogue} levels`);
  const levels = Math.min(catalogue, Number(process.env.WEB_TEST_LEVELS || catalogue));
  for (let level = 0; level < levels; ++level) {
    const run = await open(`?headless&level=${level}&autoplay&until-outcome&report`, ended);
    const native = nativeReport(['--level', String(level), '--autoplay', '--until-outcome']);
    const glibc = nativeReport(['--level', String(level), '--autoplay', '--until-outcome'], { musl: false });
    check(`level ${level}: page report equals native`, samePlay(run.wobble.report, native),
      `${run.wobble.report}${samePlay(run.wobble.report, native) ? '' : ' native ' + native}` +
      (glibc === native ? '' : ' (native with glibc maths: ' + glibc + ')'));
  }
  const tapsFile = path.join(work, 'taps.txt');
  const recordData = mkdtempSync(path.join(work, 'data-'));
  execFileSync(nativeBinary, ['--headless', '--level', '2', '--autoplay', '--until-outcome', '--record-taps',
    tapsFile, '--data-dir', recordData], { env: { ...process.env, LD_PRELOAD: muslMath } });
  const taps = readFileSync(tapsFile, 'utf8').trim().split('\n').filter((l) => l);
  const nativeReplay = nativeReport(['--level', '2', '--taps', tapsFile, '--until-outcome', '--seconds', '60']);
  const replay = await open(`?headless&level=2&until-outcome&seconds=60&report&taps=${encodeURIComponent(taps.join(','))}`, ended);
  check('recorded taps replayed in the page: same report as native', samePlay(replay.wobble.report, nativeReplay),
    `${taps.length} taps, page ${replay.wobble.report} native ${nativeReplay}`);

  check('no page errors', errors.length === 0, errors.slice(0, 5).join(' | '));

  // 8. The page on a phone.
  const phoneStart = Date.now();
  await phoneChecks({ browser, pageDir, work, check });
  console.log(`phone checks: ${((Date.now() - phoneStart) / 1000).toFixed(0)} s`);

  // 9. Analytics upload (last: it answers the consent question in the saved data; a down endpoint logs errors).
  await checkAnalyticsUpload(page, open, check);
} catch (e) {
  check('browser test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  if (!shotsArg) rmSync(work, { recursive: true, force: true });
}
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
