// Finishes a built page folder: names the script, module and data after their content (so they can be
// cached for good), draws the icons, writes the web app manifest and the service worker (its cache
// named after the build), and writes a brotli and a gzip copy beside every file that compresses, for
// a server to send as the browser accepts (web/serve.mjs; see the README for other servers).
// Usage: node finish-page.mjs DIR
import { readFileSync, writeFileSync, renameSync, readdirSync, rmSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { promisify } from 'node:util';
import zlib from 'node:zlib';
import path from 'node:path';
import { drawIcon } from './icon.mjs';

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);
const hash = (data) => createHash('sha256').update(data).digest('hex').slice(0, 16);

export const Colours = { theme: '#8cccff', background: '#8cccff' };

export async function finishPage(dir) {
  const file = (name) => path.join(dir, name);
  for (const name of readdirSync(dir)) if (/\.(br|gz)$/.test(name)) rmSync(file(name));

  // index.data and index.wasm are found through the page's locateFile, which reads the names from
  // the page (window.wobbleFiles); index.js is named in the page's script tag.
  const named = {};
  for (const base of ['index.wasm', 'index.data']) {
    const data = readFileSync(file(base));
    named[base] = base.replace(/\.(\w+)$/, `.${hash(data)}.$1`);
    renameSync(file(base), file(named[base]));
  }
  const script = readFileSync(file('index.js'));
  named['index.js'] = `index.${hash(script)}.js`;
  renameSync(file('index.js'), file(named['index.js']));

  for (const size of [192, 512]) writeFileSync(file(`icon-${size}.png`), drawIcon(size));
  writeFileSync(file('manifest.webmanifest'), JSON.stringify({
    name: 'Wobble Road', short_name: 'Wobble Road', start_url: './', scope: './', display: 'fullscreen',
    orientation: 'portrait', background_color: Colours.background, theme_color: Colours.theme,
    icons: [192, 512].map((size) => ({ src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png',
      purpose: 'any maskable' })),
  }, null, 1) + '\n');

  let html = readFileSync(file('index.html'), 'utf8');
  const tag = /<script([^>]*) src="index\.js"><\/script>/;
  if (!tag.test(html)) throw new Error('finish-page: no index.js script tag in index.html');
  html = html.replace(tag, `<script>window.wobbleFiles = ${JSON.stringify(named)};</script>\n` +
    `<script$1 src="${named['index.js']}"></script>`);

  const cached = ['./', ...Object.values(named), 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
  const version = hash(Object.values(named).join(' ') + html);
  writeFileSync(file('index.html'), html);
  const worker = readFileSync(new URL('./sw.js', import.meta.url), 'utf8')
    .replace("'{{VERSION}}'", JSON.stringify(version)).replace('{{FILES}}', JSON.stringify(cached));
  writeFileSync(file('sw.js'), worker);

  const sizes = {};
  await Promise.all(readdirSync(dir).filter((n) => !/\.(png|br|gz)$/.test(n)).map(async (name) => {
    const data = readFileSync(file(name));
    const [br, gz] = await Promise.all([
      brotli(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }),
      gzip(data, { level: 9 })]);
    if (br.length < data.length) writeFileSync(file(name + '.br'), br);
    if (gz.length < data.length) writeFileSync(file(name + '.gz'), gz);
    sizes[name] = { plain: data.length, br: Math.min(br.length, data.length), gzip: Math.min(gz.length, data.length) };
  }));
  return { named, version, sizes };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { named, version, sizes } = await finishPage(process.argv[2]);
  const total = (k) => Object.values(sizes).reduce((s, v) => s + v[k], 0);
  console.log(`Page files: ${Object.values(named).join(', ')}; build ${version}; ` +
    `${(total('plain') / 1e6).toFixed(2)} MB, brotli ${(total('br') / 1e6).toFixed(2)} MB, ` +
    `gzip ${(total('gzip') / 1e6).toFixed(2)} MB`);
}
