// The page's analytics upload in the browser test: with the player's yes, an autoplayed level's events
// reach a local endpoint; while the endpoint is down the next level's events wait in the saved outbox,
// survive a reload, and arrive once the endpoint is back.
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

// What arrived of one level, counted once per event id: [starts, completions].
function arrived(events, level) {
  const ids = new Set();
  const counts = [0, 0];
  for (const e of events) {
    if (e.id !== `Level_${level}` || ids.has(e.eventId)) continue;
    ids.add(e.eventId);
    if (e.status === 'start') counts[0]++;
    if (e.status === 'complete') counts[1]++;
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
    // A fresh start asks; the yes is pressed, and level 0 is played.
    await open(`?level=0&autoplay&until-outcome&speed=8&press=consent-yes@1&analytics-url=${url}`, ended);
    await until(() => window.wobbleAnalytics && window.wobbleAnalytics.accepted >= 2 && !window.wobbleAnalytics.busy, 30000);
    const first = arrived(server.events, 0);
    check('the page posts a level\'s start and completion', first[0] === 1 && first[1] === 1,
      `${first[0]} starts, ${first[1]} completions; platform ${server.events.length && server.events[0].platform}`);
    check('the page\'s events say where they come from', server.events.every((e) => e.platform === 'page' && e.eventId));

    // The endpoint goes down; level 1's events wait in the outbox, which is saved before the reload.
    await server.stop();
    await open(`?level=1&autoplay&until-outcome&speed=8&analytics-url=${url}`, ended);
    await until(() => window.wobbleAnalytics.failures > 0 && !window.wobble.syncing, 30000);
    const waiting = await page.evaluate(() => FS.readFile('/data/analytics/outbox.jsonl', { encoding: 'utf8' })
      .split('\n').filter((l) => l).length);
    check('events wait in the outbox while the endpoint is down', waiting === 2, `${waiting} waiting`);

    // Back up: the reloaded page sends what waited.
    await server.start();
    await open(`?analytics-url=${url}`, () => window.wobble && window.wobble.firstFrameMs !== null);
    await until(() => window.wobbleAnalytics.accepted >= 2, 30000);
    const later = arrived(server.events, 1);
    check('waiting events survive a reload and arrive once the endpoint is back', later[0] === 1 && later[1] === 1,
      `${later[0]} starts, ${later[1]} completions of level 1 among ${server.events.length} events`);
  } finally {
    await server.stop().catch(() => {});
  }
}
