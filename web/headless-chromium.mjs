// What the figure scripts share: the system's Chromium with the flags this machine kind needs, and the
// crowd page (the crowd-cost program with a minimal page around it).
import { copyFileSync, existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

export const chromiumArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');

// CHROMIUM, else chromium on PATH (undefined when there is none).
export const chromiumPath = process.env.CHROMIUM ||
  (process.env.PATH || '').split(':').map((d) => path.join(d, 'chromium')).find((f) => existsSync(f));

// Writes the crowd page into WORK/crowd and returns its folder; `?runners=N` picks the crowd's size.
export function writeCrowdPage(crowdDir, work) {
  const crowdPage = path.join(work, 'crowd');
  rmSync(crowdPage, { recursive: true, force: true });
  mkdirSync(crowdPage);
  for (const f of ['crowd-cost.js', 'crowd-cost.wasm', 'crowd-cost.data']) copyFileSync(path.join(crowdDir, f), path.join(crowdPage, f));
  writeFileSync(path.join(crowdPage, 'index.html'), `<!doctype html><script>
var Module = { arguments: [new URLSearchParams(location.search).get('runners') || '200'],
  print: (t) => { console.log(t); if (t.startsWith('crowd:')) window.result = t; } };
</script><script src="crowd-cost.js"></script>`);
  return crowdPage;
}
