// The page's figures in headless Chromium (SwiftShader), each repeated: transfer size (gzip) of the
// page's files, time from navigation to the first frame, simulation cost per frame of a level and of
// 200 runners. The native counterparts are measured with the commands in docs/PERFORMANCE.md.
//
// Usage: node figures.mjs PAGE_DIR CROWD_COST_DIR [REPEATS]
import { readFileSync, readdirSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { chromiumArgs, chromiumPath, writeCrowdPage } from './headless-chromium.mjs';

const [pageDir, crowdDir, repeatsArg] = process.argv.slice(2);
const repeats = Number(repeatsArg || 3);
const work = mkdtempSync(path.join(tmpdir(), 'wobble-figures-'));

let total = 0;
// The bytes a browser gets: the build's brotli copy beside each file (gzip for comparison).
let totalBr = 0;
for (const name of readdirSync(pageDir).sort().filter((n) => !/\.(br|gz)$/.test(n))) {
  const data = readFileSync(path.join(pageDir, name));
  const copy = (suffix) => (existsSync(path.join(pageDir, name + suffix)) ? readFileSync(path.join(pageDir, name + suffix)).length : data.length);
  const gz = existsSync(path.join(pageDir, name + '.gz')) ? copy('.gz') : gzipSync(data, { level: 9 }).length;
  const br = copy('.br');
  total += gz;
  totalBr += br;
  console.log(`size ${name}: ${(data.length / 1e6).toFixed(2)} MB, brotli ${(br / 1e6).toFixed(3)} MB, gzip ${(gz / 1e6).toFixed(3)} MB`);
}
console.log(`size total brotli: ${(totalBr / 1e6).toFixed(2)} MB`);
console.log(`size total gzip: ${(total / 1e6).toFixed(2)} MB`);

// The crowd page: the measuring program with a minimal page around it.
const crowdPage = writeCrowdPage(crowdDir, work);
const crowdServer = await serve(crowdPage, 0);
const pageBase = `http://127.0.0.1:${pageServer.address().port}/`;
const crowdBase = `http://127.0.0.1:${crowdServer.address().port}/`;

async function withPage(fn) {
  const profile = mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args: chromiumArgs,
    headless: true, viewport: { width: 540, height: 960 }, hasTouch: true });
  try {
    return await fn(context.pages()[0] || (await context.newPage()));
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}
const range = (values, digits = 2) =>
  `${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)}`;

// First frame: a fresh profile each time, so nothing is cached.
const firstFrames = [];
const fps = [];
for (let i = 0; i < repeats; ++i) {
  await withPage(async (page) => {
    await page.goto(pageBase);
    await page.waitForFunction(() => window.wobble && window.wobble.firstFrameMs !== null, null, { timeout: 60000 });
    firstFrames.push(await page.evaluate(() => window.wobble.firstFrameMs));
    const before = await page.evaluate(() => [window.wobble.frames, performance.now()]);
    await page.waitForTimeout(3000);
    const after = await page.evaluate(() => [window.wobble.frames, performance.now()]);
    fps.push((after[0] - before[0]) / ((after[1] - before[1]) / 1000));
  });
}
console.log(`first frame after navigation: ${range(firstFrames, 0)} ms; menu at 540x960: ${range(fps, 0)} frames/s`);

// A level's simulation: headless runs of two lengths; the difference is the cost of the extra frames.
async function levelCost(level, short, long) {
  return withPage(async (page) => {
    const time = async (frames) => {
      const start = Date.now();
      await page.goto(`${pageBase}?headless&level=${level}&autoplay&frames=${frames}&report`);
      await page.waitForFunction(() => window.wobble && window.wobble.ended, null, { timeout: 120000, polling: 20 });
      return Date.now() - start;
    };
    await time(short); // warm caches and the compiled module
    // The quickest of several runs of each length: noise on a shared machine only ever adds time.
    const a = [], b = [];
    for (let i = 0; i < 4; ++i) {
      a.push(await time(short));
      b.push(await time(long));
    }
    return ((Math.min(...b) - Math.min(...a)) * 1000) / (long - short);
  });
}
for (const level of [0, 9]) {
  const costs = [];
  for (let i = 0; i < repeats; ++i) costs.push(await levelCost(level, 200, 2200));
  console.log(`level ${level}: ${range(costs, 0)} us per simulated frame (frames 200-2200, autoplay)`);
}

const crowd = [];
for (let i = 0; i < repeats; ++i) {
  crowd.push(await withPage(async (page) => {
    await page.goto(crowdBase + '?runners=200');
    await page.waitForFunction(() => window.result, null, { timeout: 120000 });
    const text = await page.evaluate(() => window.result);
    return Number(/([\d.]+) us per frame/.exec(text)[1]);
  }));
}
console.log(`crowd of 200: ${range(crowd.map((u) => u / 1000), 2)} ms per frame`);

pageServer.close();
crowdServer.close();
rmSync(work, { recursive: true, force: true });
