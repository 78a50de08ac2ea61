// Serves a built page folder on 127.0.0.1 only: GET and HEAD of the files directly in it, streamed (a
// client that reads slowly holds a small buffer, not the file), the brotli or gzip copy the build wrote
// beside a file when the browser accepts it, and long cache lifetimes for files named by their content.
// Usage: node serve.mjs DIR [PORT]   (PORT 0 picks a free one; the chosen port is printed)
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { createReadStream } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const Types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json' };
// Compressed copies, best first: NAME.br, NAME.gz.
const Encodings = [['br', '.br'], ['gzip', '.gz']];
// index.3f2a9c01d4e5.wasm: the name changes with the content, so the file can be kept for good.
const ContentNamed = /\.[0-9a-f]{12,}\.[a-z0-9]+$/;
export const MaxAge = 365 * 24 * 3600;

// The codings an Accept-Encoding header allows (q=0 refuses one).
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q\s*=\s*([\d.]+)\s*$/.exec(p)).find(Boolean);
    if (name && (!q || Number(q[1]) > 0)) accepted.add(name.trim());
  }
  return accepted;
}

async function regularFile(file) {
  try {
    const s = await stat(file);
    return s.isFile() ? s : null;
  } catch {
    return null;
  }
}

// A strong validator per file and coding, from the bytes sent: a rolled-back or rebuilt file gets a new
// one whatever its date. Hashes are kept while the file's size and time stay the same.
const tags = new Map();
async function entityTag(file, s, encoding) {
  const key = `${file}\0${s.size}\0${s.mtimeMs}`;
  let hash = tags.get(file);
  if (!hash || hash.key !== key) {
    hash = { key, value: createHash('sha256').update(await readFile(file)).digest('base64url').slice(0, 27) };
    tags.set(file, hash);
  }
  return `"${hash.value}${encoding ? '-' + encoding : ''}"`;
}

// If-None-Match: "*", or one of the listed tags (weak ones compared weakly, as GET allows).
export function noneMatchHits(header, tag) {
  if (header.trim() === '*') return true;
  return header.split(',').some((t) => t.trim().replace(/^W\//, '') === tag);
}

export function serve(dir, port) {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).slice(1);
    } catch {
      // A malformed escape ("/%E0") or URL: the request is refused, the server goes on.
      res.writeHead(400).end();
      return;
    }
    if (name === '') name = 'index.html';
    // One plain file name: no folders, no dot files, so nothing outside the page folder is reachable.
    if (!/^[A-Za-z0-9_-][A-Za-z0-9_.-]*$/.test(name)) {
      res.writeHead(404).end();
      return;
    }
    const file = path.join(root, name);
    const original = await regularFile(file);
    if (!original) {
      res.writeHead(404).end();
      return;
    }
    const accepted = acceptedEncodings(req.headers['accept-encoding']);
    let sent = { file, size: original.size, encoding: null };
    for (const [encoding, suffix] of Encodings) {
      if (!accepted.has(encoding)) continue;
      const copy = await regularFile(file + suffix);
      if (copy) {
        sent = { file: file + suffix, size: copy.size, encoding };
        break;
      }
    }
    const etag = await entityTag(sent.file, sent.encoding ? await stat(sent.file) : original, sent.encoding);
    const headers = { 'Content-Type': Types[path.extname(name)] || 'application/octet-stream',
      'Content-Length': sent.size, 'Vary': 'Accept-Encoding', 'Last-Modified': original.mtime.toUTCString(),
      'X-Content-Type-Options': 'nosniff', 'ETag': etag,
      'Cache-Control': ContentNamed.test(name) ? `public, max-age=${MaxAge}, immutable` : 'no-cache' };
    if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
    // The tag decides when the client sends one; a date alone only when it is the file's own date, so an
    // older file put back after a newer one is sent again.
    const noneMatch = req.headers['if-none-match'];
    const since = Date.parse(req.headers['if-modified-since'] || '');
    const unchanged = noneMatch !== undefined ? noneMatchHits(noneMatch, etag)
      : !Number.isNaN(since) && Math.floor(original.mtimeMs / 1000) * 1000 === since;
    if (unchanged) {
      delete headers['Content-Length'];
      res.writeHead(304, headers).end();
      return;
    }
    if (req.method === 'HEAD') {
      res.writeHead(200, headers).end();
      return;
    }
    const stream = createReadStream(sent.file);
    stream.once('open', () => {
      res.writeHead(200, headers);
      stream.pipe(res);
    });
    stream.once('error', () => {
      if (!res.headersSent) res.writeHead(404).end();
      else res.destroy();
    });
    // A client that goes away stops the read.
    res.once('close', () => stream.destroy());
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

// The one line a failed start prints.
export function listenError(error, port) {
  if (error.code === 'EADDRINUSE') return `port ${port} is already in use: stop what serves there or pick another port`;
  if (error.code === 'EACCES') return `port ${port} may not be used by this user: pick one above 1023`;
  return `cannot serve on port ${port}: ${error.message}`;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, portText = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(1);
  }
  if (!/^\d{1,5}$/.test(portText) || Number(portText) > 65535) {
    console.error(`serve.mjs: port "${portText}" is not a port number (0 to 65535; 0 picks a free one)`);
    process.exit(1);
  }
  const port = Number(portText);
  if (!(await regularFile(path.join(dir, 'index.html')))) {
    console.error(`serve.mjs: no index.html in ${path.resolve(dir)}: build the page first (scripts/web)`);
    process.exit(1);
  }
  try {
    const server = await serve(dir, port);
    console.log(`Serving ${path.resolve(dir)} at http://127.0.0.1:${server.address().port}/`);
  } catch (e) {
    console.error('serve.mjs: ' + listenError(e, port));
    process.exit(1);
  }
}
