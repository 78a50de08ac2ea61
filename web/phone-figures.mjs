// Phone-class figures of the page in headless Chromium: the simulation's cost per frame for levels and
// for crowds of 200 and 1000 runners, each with the CPU as it is and slowed 4x (CDP
// Emulation.setCPUThrottlingRate), repeated. Pin it to two cores as docs/PERFORMANCE.md says.
//
// Usage: node phone-figures.mjs PAGE_DIR CROWD_COST_DIR [REPEATS] [LEVELS]   (LEVELS: e.g. 0,8,9,11)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { chromiumArgs, chromiumPath, writeCrowdPage } from './headless-chromium.mjs';
import { Phone } from './phone-test.mjs';

const [pageDir, crowdDir, repeatsArg, levelsArg] = process.argv.slice(2);
if (!pageDir || !crowdDir) {
  console.error('usage: node phone-figures.mjs PAGE_DIR CROWD_COST_DIR [REPEATS] [LEVELS]');
  process.exit(2);
}
const repeats = Number(repeatsArg || 3);
const levels = (levelsArg || '0,8,9,11').split(',').map(Number);
const work = mkdtempSync(path.join(tmpdir(), 'wobble-phone-figures-'));

const crowdPage = writeCrowdPage(crowdDir, work);
const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumArgs, headless: true });
const pageServer = await serve(pageDir, 0);
const crowdServer = await serve(crowdPage, 0);
const pageBase = `http://127.0.0.1:${pageServer.address().port}/`;
const crowdBase = `http://127.0.0.1:${crowdServer.address().port}/`;

async function withPage(slowdown, fn) {
  const context = await browser.newContext(Phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  try {
    return await fn(page);
  } finally {
    await context.close();
  }
}
const range = (values, digits) => `${Math.min(...values).toFixed(digits)}-${Math.max(...values).toFixed(digits)}`;

// A level's simulation: headless runs of two lengths; the difference is the cost of the extra frames
// (the quickest of three of each: noise on a shared machine only ever adds time).
function levelCost(level, slowdown, short = 200, long = 2200) {
  return withPage(slowdown, async (page) => {
    const time = async (frames) => {
      const start = Date.now();
      await page.goto(`${pageBase}?headless&level=${level}&autoplay&frames=${frames}&report`);
      await page.waitForFunction(() => window.wobble && window.wobble.ended, null, { timeout: 300000, polling: 20 });
      return Date.now() - start;
    };
    await time(short);
    const a = [], b = [];
    for (let i = 0; i < 3; ++i) {
      a.push(await time(short));
      b.push(await time(long));
    }
    return ((Math.min(...b) - Math.min(...a)) * 1000) / (long - short);
  });
}
function crowdCost(runners, slowdown) {
  return withPage(slowdown, async (page) => {
    await page.goto(`${crowdBase}?runners=${runners}`);
    await page.waitForFunction(() => window.result, null, { timeout: 600000 });
    return Number(/([\d.]+) us per frame/.exec(await page.evaluate(() => window.result))[1]);
  });
}

for (const slowdown of [1, 4]) {
  const label = slowdown === 1 ? 'CPU as it is' : `CPU slowed ${slowdown}x`;
  for (const level of levels) {
    const costs = [];
    for (let i = 0; i < repeats; ++i) costs.push(await levelCost(level, slowdown));
    console.log(`${label}: level ${level}: ${range(costs.map((us) => us / 1000), 2)} ms per simulated frame`);
  }
  for (const runners of [200, 1000]) {
    const costs = [];
    for (let i = 0; i < repeats; ++i) costs.push(await crowdCost(runners, slowdown));
    console.log(`${label}: crowd of ${runners}: ${range(costs.map((us) => us / 1000), 2)} ms per frame`);
  }
}

await browser.close();
pageServer.close();
crowdServer.close();
rmSync(work, { recursive: true, force: true });
