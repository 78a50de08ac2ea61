// Serves a built page folder on 127.0.0.1 only: GET and HEAD of the files directly in it.
// Usage: node serve.mjs DIR PORT   (PORT 0 picks a free one; the chosen port is printed)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const Types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png' };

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
    try {
      const body = await readFile(path.join(root, name));
      res.writeHead(200, { 'Content-Type': Types[path.extname(name)] || 'application/octet-stream',
        'Content-Length': body.length, 'Cache-Control': 'no-cache' });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(1);
  }
  const server = await serve(dir, Number(port || 8080));
  console.log(`Serving ${path.resolve(dir)} at http://127.0.0.1:${server.address().port}/`);
}
