// The page's analytics upload: the game keeps its events in the outbox under the saved data
// (/data/analytics/outbox.jsonl, one JSON object a line); this posts them to the endpoint with `fetch`
// (keepalive) in batches, drops a batch from the outbox once the endpoint answers 2xx, and backs off with
// jitter after a failure. When the tab is being hidden it hands what is pending to `navigator.sendBeacon`,
// whose answer the page never sees: those events stay and go again later, and their ids tell the copies
// apart. Both go as `text/plain` (NDJSON inside), a type that needs no CORS preflight, which a keepalive
// request or a beacon cannot always make; the endpoint answers with `Access-Control-Allow-Origin`. Nothing is sent without the player's yes (`AnalyticsConsent` 1 in the preference store), or
// without an endpoint (the page's `analytics-url`, else assets/analytics.json's "url"). Runs as --pre-js,
// after the page's own scripts.
(function () {
  'use strict';
  const OutboxFile = '/data/analytics/outbox.jsonl', PrefsFile = '/data/prefs.json';
  const ConfigFile = '/assets/analytics.json';
  const KeepaliveBytes = 60000; // browsers cap keepalive and beacon bodies at 64 KiB
  const CheckMs = 1000;
  const BodyType = 'text/plain;charset=UTF-8';
  const up = (window.wobbleAnalytics = { url: '', posts: 0, accepted: 0, failures: 0, beacons: 0, busy: false });
  let config = { batchSize: 50, retryFirstSeconds: 2, retryMaxSeconds: 300 };
  let retryAt = 0;

  function readText(path) {
    try {
      return FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }
  function consented() {
    try {
      return JSON.parse(readText(PrefsFile) || '{}').AnalyticsConsent === 1;
    } catch (e) {
      return false;
    }
  }
  function outbox() {
    const text = readText(OutboxFile);
    return text ? text.split('\n').filter((line) => line !== '') : [];
  }
  // The first events of the outbox, at most a batch and within the keepalive limit.
  function batch() {
    const events = [];
    let bytes = 0;
    for (const line of outbox()) {
      if (events.length >= config.batchSize || (events.length && bytes + line.length + 1 > KeepaliveBytes)) break;
      events.push(line);
      bytes += line.length + 1;
    }
    return events;
  }
  // Removes the accepted events, if the outbox still starts with them (a no may have emptied it).
  function drop(sent) {
    const now = outbox();
    for (let i = 0; i < sent.length; i++) if (now[i] !== sent[i]) return;
    const rest = now.slice(sent.length);
    FS.writeFile(OutboxFile, rest.length ? rest.join('\n') + '\n' : '');
  }
  function checkedUrl(text) {
    try {
      const url = new URL(text);
      return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : '';
    } catch (e) {
      return '';
    }
  }

  function failed() {
    up.failures++;
    const wait = Math.min(config.retryMaxSeconds, config.retryFirstSeconds * Math.pow(2, Math.min(up.failures - 1, 40)));
    retryAt = performance.now() + 1000 * wait * (0.5 + 0.5 * Math.random());
  }
  function post() {
    if (up.busy || !up.url || performance.now() < retryAt || !consented()) return;
    const events = batch();
    if (!events.length) return;
    up.busy = true;
    up.posts++;
    fetch(up.url, { method: 'POST', keepalive: true, body: events.join('\n') + '\n',
      headers: { 'Content-Type': BodyType } })
      .then((answer) => {
        if (!answer.ok) throw new Error('status ' + answer.status);
        drop(events);
        up.accepted += events.length;
        up.failures = 0;
        retryAt = 0;
      })
      .catch(failed)
      .then(() => {
        up.busy = false;
        if (!retryAt) post(); // more may follow the batch
      });
  }
  function beacon() {
    if (!up.url || !navigator.sendBeacon || !consented()) return;
    const events = batch();
    if (events.length && navigator.sendBeacon(up.url, new Blob([events.join('\n') + '\n'],
      { type: BodyType }))) up.beacons++;
  }

  function start() {
    try {
      const read = JSON.parse(readText(ConfigFile) || '{}');
      for (const key of ['batchSize', 'retryFirstSeconds', 'retryMaxSeconds'])
        if (typeof read[key] === 'number' && read[key] > 0) config[key] = read[key];
      up.url = checkedUrl(read.url || '');
    } catch (e) {
      console.warn('wobble-road: ' + ConfigFile + ' cannot be read: ' + e);
    }
    const asked = new URLSearchParams(window.location.search).get('analytics-url');
    if (asked !== null) up.url = checkedUrl(asked); // the game itself reports a bad one
    if (!up.url) return;
    setInterval(post, CheckMs);
    document.addEventListener('visibilitychange', () => { if (document.hidden) beacon(); });
    post();
  }
  // Once the game runs: the saved data is mounted and read by then.
  Module.postRun = Module.postRun || [];
  Module.postRun.unshift(start);
})();
