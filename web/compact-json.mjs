// Writes a JSON file without the whitespace between its tokens: every token, numbers included, stays
// byte for byte as written, so the game reads exactly the same values. Usage: node compact-json.mjs IN OUT
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';

export function compactJson(text) {
  let out = '';
  let inString = false;
  let start = 0;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (inString) {
      if (c === '\\') ++i;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === ' ' || c === '\n' || c === '\r' || c === '\t') {
      out += text.slice(start, i);
      start = i + 1;
    }
  }
  return out + text.slice(start);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [input, output] = process.argv.slice(2);
  const text = readFileSync(input, 'utf8');
  const compact = compactJson(text);
  // The same document, or the build stops: a file that is not JSON is not passed on changed.
  if (JSON.stringify(JSON.parse(text)) !== JSON.stringify(JSON.parse(compact))) {
    console.error(`compact-json: ${input}: the compact copy reads differently`);
    process.exit(1);
  }
  mkdirSync(path.dirname(output), { recursive: true });
  writeFileSync(output, compact);
}
