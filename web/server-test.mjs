// The page server (serve.mjs) run as its own process on the built page: the compressed copy the client
// accepts with the right headers, cache lifetimes, bounded memory with clients that never read, and one
// clear line for a bad or busy port. Run by browser-test.mjs, which passes check().
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { request } from 'node:http';
import { connect } from 'node:net';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import path from 'node:path';

const serveScript = new URL('./serve.mjs', import.meta.url).pathname;

function startServer(dir, port) {
  const child = spawn(process.execPath, [serveScript, dir, String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  const listening = new Promise((resolve, reject) => {
    const poll = setInterval(() => {
      const m = /127\.0\.0\.1:(\d+)/.exec(out);
      if (m) { clearInterval(poll); resolve(Number(m[1])); }
    }, 20);
    exited.then(() => { clearInterval(poll); reject(new Error(err)); });
  });
  listening.catch(() => {}); // a start that fails is awaited through `exited`
  return { child, listening, exited, output: () => ({ out, err }) };
}

function get(port, name, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path: '/' + name, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}
const rssBytes = (pid) => Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;

export async function serverChecks(pageDir, check) {
  const server = startServer(pageDir, 0);
  const port = await server.listening;
  try {
    const data = readdirSync(pageDir).find((n) => /^index\.[0-9a-f]+\.data$/.test(n));
    const plain = readFileSync(path.join(pageDir, data));
    // Each client's accepted codings, the coding sent, and how to read it back.
    const cases = [['br, gzip, deflate', 'br', brotliDecompressSync], ['gzip, deflate', 'gzip', gunzipSync],
      ['br;q=0, gzip', 'gzip', gunzipSync], ['identity', undefined, (b) => b], ['', undefined, (b) => b]];
    const wrong = [];
    for (const [accept, coding, decode] of cases) {
      const r = await get(port, data, { 'Accept-Encoding': accept });
      const ok = r.status === 200 && r.headers['content-encoding'] === coding && r.headers.vary === 'Accept-Encoding' &&
        Number(r.headers['content-length']) === r.body.length && decode(r.body).equals(plain) &&
        /max-age=31536000, immutable/.test(r.headers['cache-control'] || '');
      if (!ok) wrong.push(`"${accept}": ${r.status} ${r.headers['content-encoding']} ${r.headers['cache-control']}`);
    }
    const page = await get(port, '', { 'Accept-Encoding': 'br' });
    if (page.headers['cache-control'] !== 'no-cache' || page.headers['content-type'] !== 'text/html; charset=utf-8')
      wrong.push(`index.html: ${page.headers['cache-control']} ${page.headers['content-type']}`);
    const head = await get(port, data, { 'Accept-Encoding': 'br' }, 'HEAD');
    if (head.body.length !== 0 || head.headers['content-encoding'] !== 'br') wrong.push('HEAD');
    check('server: sends the compressed copy the client accepts, with cache lifetimes', wrong.length === 0,
      wrong.join(' | ') || `${data}: ${(plain.length / 1e6).toFixed(2)} MB plain`);

    // Clients that ask for the biggest file and never read: the server holds a small buffer each.
    const before = rssBytes(server.child.pid);
    const sockets = [];
    for (let i = 0; i < 100; ++i) {
      const socket = connect(port, '127.0.0.1');
      socket.on('error', () => {});
      socket.write(`GET /${data} HTTP/1.1\r\nHost: x\r\nAccept-Encoding: identity\r\n\r\n`);
      socket.pause();
      sockets.push(socket);
    }
    await new Promise((r) => setTimeout(r, 1500));
    const grown = rssBytes(server.child.pid) - before;
    sockets.forEach((s) => s.destroy());
    check('server: streams files to clients that never read', grown < 100e6,
      `100 clients of a ${(plain.length / 1e6).toFixed(1)} MB file: ${(grown / 1e6).toFixed(0)} MB more memory`);

    check('server: revalidates by content, also after a rollback to older files', ...(await rollbackCheck()));

    // A busy port and bad ones: one line each, no stack trace, a failing status.
    const lines = [];
    for (const bad of [String(port), 'abc', '70000', '-1']) {
      const other = startServer(pageDir, bad);
      const code = await other.exited;
      const { err } = other.output();
      const ok = code !== 0 && err.trim().split('\n').length === 1 && !/\n\s+at /.test(err) && err.includes('port');
      if (!ok) lines.push(`${bad}: status ${code}, ${JSON.stringify(err)}`);
    }
    check('server: a bad or busy port gives one clear line', lines.length === 0, lines.join(' | '));
  } finally {
    server.child.kill();
  }
}

// A newer build is fetched, then the older one put back with its older dates: a browser that revalidates
// (tag and date) must get the old bytes again, never a 304 for the newer ones it holds.
async function rollbackCheck() {
  const dir = mkdtempSync(path.join(tmpdir(), 'wr-serve-'));
  const server = startServer(dir, 0);
  try {
    const put = (text, seconds) => {
      writeFileSync(path.join(dir, 'game.js'), text);
      utimesSync(path.join(dir, 'game.js'), seconds, seconds);
    };
    writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
    put('new build', 2_000_000_000);
    const port = await server.listening;
    const fresh = await get(port, 'game.js');
    const tag = fresh.headers.etag || '"none sent"', date = fresh.headers['last-modified'];
    const same = await get(port, 'game.js', { 'If-None-Match': tag, 'If-Modified-Since': date });
    const sameByDate = await get(port, 'game.js', { 'If-Modified-Since': date });
    put('old build', 1_900_000_000);
    const cases = [['tag and date', { 'If-None-Match': tag, 'If-Modified-Since': date }], ['date alone', { 'If-Modified-Since': date }],
      ['weak tag', { 'If-None-Match': 'W/' + tag }]];
    const wrong = [];
    if (!/^"[^"]+"$/.test(fresh.headers.etag || '') || same.status !== 304 || sameByDate.status !== 304)
      wrong.push(`unchanged: tag ${tag}, ${same.status}, by date ${sameByDate.status}`);
    for (const [name, headers] of cases) {
      const r = await get(port, 'game.js', headers);
      if (r.status !== 200 || r.body.toString() !== 'old build' || r.headers.etag === tag)
        wrong.push(`${name}: ${r.status} ${JSON.stringify(r.body.toString())}`);
    }
    return [wrong.length === 0, wrong.join(' | ') || `tag ${tag}; 304 while unchanged, 200 with the old bytes after the rollback`];
  } finally {
    server.child.kill();
    rmSync(dir, { recursive: true, force: true });
  }
}
