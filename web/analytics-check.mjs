// The page's analytics upload in the browser test: with the player's yes, an autoplayed level's events
// reach a local endpoint; while the endpoint is down the next level's events wait in the saved outbox,
// survive a reload, and arrive once the endpoint is back. (The reload's beacon may bring them a second time
// with the same ids: arrivals are counted once per event id.)
import { createServer } from 'node:http';

// A local endpoint that keeps every NDJSON line posted to it; `up` false answers nothing (the port closed).
function endpoint() {
  const events = [];
  let server = null, port = 0;
  const handler = (req, res) => {
    const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type' };
    if (req.method === 'OPTIONS') return res.writeHead(204, cors).end();
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', () => {
      for (const line of body.split('\n')) if (line) events.push(JSON.parse(line));
      res.writeHead(200, cors).end();
    });
  };
  return {
    events,
    url: () => `http://127.0.0.1:${port}/events`,
    start: () => new Promise((resolve) => {
      server = createServer(handler);
      server.listen(port, '127.0.0.1', () => { port = server.address().port; resolve(); });
    }),
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// What arrived of one level, counted once per event id and leaving out the ids in `before`:
// [starts, outcomes (completions or fails)]. (A page busy with other work may lose a level at speed 8.)
function arrived(events, level, before = new Set()) {
  const ids = new Set(before);
  const counts = [0, 0];
  for (const e of events) {
    if (e.id !== `Level_${level}` || ids.has(e.eventId)) continue;
    ids.add(e.eventId);
    if (e.status === 'start') counts[0]++;
    if (e.status === 'complete' || e.status === 'fail') counts[1]++;
  }
  return counts;
}

export async function checkAnalyticsUpload(page, open, check) {
  const ended = () => window.wobble && (window.wobble.ended || window.wobble.error);
  const server = endpoint();
  await server.start();
  const url = encodeURIComponent(server.url());
  const until = (test, ms) => page.waitForFunction(test, null, { timeout: ms, polling: 100 }).then(() => true, () => false);
  try {
    // The earlier plays of this test were never answered: their events wait in the outbox, and the page
    // with an endpoint posts none of them.
    await open(`?analytics-url=${url}`, () => window.wobble && window.wobble.firstFrameMs !== null);
    await page.waitForTimeout(2500); // the page looks at the outbox every second
    const pending = await page.evaluate(() => {
      try {
        return FS.readFile('/data/analytics/outbox.jsonl', { encoding: 'utf8' }).split('\n').filter((l) => l)
          .map((l) => JSON.parse(l).eventId);
      } catch (e) {
        return [];
      }
    });
    check('without an answer nothing is posted', server.events.length === 0, `${server.events.length} posted`);
    // The question is answered yes (a press in the first frame, with the autoplayer's PLAY), level 0 played.
    await open(`?level=0&autoplay&until-outcome&speed=8&press=consent-yes@0&analytics-url=${url}`, ended);
    await until(() => window.wobbleAnalytics && window.wobbleAnalytics.failures === 0 && !window.wobbleAnalytics.busy &&
      FS.readFile('/data/analytics/outbox.jsonl', { encoding: 'utf8' }) === '', 30000);
    const got = new Set(server.events.map((e) => e.eventId));
    const first = arrived(server.events, 0, new Set(pending));
    check('after the yes the page posts what waited and the level\'s start and outcome',
      pending.every((id) => got.has(id)) && first[0] === 1 && first[1] === 1,
      `${pending.length} waited, ${got.size} distinct of ${server.events.length} arrived; ` +
      `this play: ${first[0]} starts, ${first[1]} outcomes`);
    check('the page\'s events say where they come from', server.events.every((e) => e.platform === 'page' && e.eventId));

    // The endpoint goes down; level 1's events wait in the outbox, which is saved before the reload.
    await server.stop();
    await open(`?level=1&autoplay&until-outcome&speed=8&analytics-url=${url}`, ended);
    await until(() => window.wobbleAnalytics.failures > 0, 30000);
    await page.waitForTimeout(1000); // the last event's save to IndexedDB ends before the reload
    await until(() => !window.wobble.syncing, 30000);
    // Level 1's start and outcome wait (a win's coins and any unlocked look wait beside them).
    const waiting = await page.evaluate(() => FS.readFile('/data/analytics/outbox.jsonl', { encoding: 'utf8' })
      .split('\n').filter((l) => l).map((l) => JSON.parse(l))
      .filter((e) => e.id === 'Level_1' && ['start', 'complete', 'fail'].includes(e.status)).length);
    check('events wait in the outbox while the endpoint is down', waiting === 2, `${waiting} level events waiting`);

    // Back up: the reloaded page sends what waited.
    await server.start();
    await open(`?analytics-url=${url}`, () => window.wobble && window.wobble.firstFrameMs !== null);
    await until(() => window.wobbleAnalytics.accepted >= 2 && !window.wobbleAnalytics.busy, 30000);
    const later = arrived(server.events, 1, got); // this play of level 1, not the earlier ones that waited
    check('waiting events survive a reload and arrive once the endpoint is back', later[0] === 1 && later[1] === 1,
      `${later[0]} starts, ${later[1]} outcomes of level 1 among ${server.events.length} events`);
  } finally {
    await server.stop().catch(() => {});
  }
}
