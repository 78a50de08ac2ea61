// The page's icon, drawn by the build: a road narrowing towards the horizon on the sky colour, with
// three jelly runners on it. Returns a PNG (8-bit RGBA) of SIZE x SIZE pixels.
import zlib from 'node:zlib';

const Sky = [140, 204, 255], Road = [96, 104, 122], Edge = [255, 255, 255], Jelly = [255, 204, 0],
  JellyShade = [230, 150, 0], Shine = [255, 246, 200];

// Shapes in unit coordinates (0..1, y down), drawn in order; each returns whether a point is inside.
const road = (x, y) => y > 0.42 && Math.abs(x - 0.5) < 0.06 + (y - 0.42) * 0.75;
const edge = (x, y) => y > 0.42 && Math.abs(Math.abs(x - 0.5) - (0.06 + (y - 0.42) * 0.75)) < 0.012 + (y - 0.42) * 0.02;
const circle = (cx, cy, r) => (x, y) => (x - cx) ** 2 + (y - cy) ** 2 < r * r;
const runners = [[0.36, 0.7, 0.1], [0.62, 0.66, 0.09], [0.5, 0.82, 0.11]];
const Shapes = [[road, Road], [edge, Edge]];
for (const [cx, cy, r] of runners) {
  Shapes.push([circle(cx, cy + r * 0.12, r), JellyShade], [circle(cx, cy, r * 0.92), Jelly],
    [circle(cx - r * 0.35, cy - r * 0.35, r * 0.22), Shine]);
}

function pixel(x, y, size) {
  // 4 x 4 samples a pixel, for smooth edges.
  const sum = [0, 0, 0];
  for (let sy = 0; sy < 4; ++sy) {
    for (let sx = 0; sx < 4; ++sx) {
      const u = (x + (sx + 0.5) / 4) / size, v = (y + (sy + 0.5) / 4) / size;
      let colour = Sky;
      for (const [inside, c] of Shapes) if (inside(u, v)) colour = c;
      for (let i = 0; i < 3; ++i) sum[i] += colour[i];
    }
  }
  return sum.map((s) => Math.round(s / 16));
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

export function drawIcon(size) {
  const rows = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; ++y) {
    const row = y * (size * 4 + 1);
    rows[row] = 0; // no filter
    for (let x = 0; x < size; ++x) {
      const [r, g, b] = pixel(x, y, size);
      rows.set([r, g, b, 255], row + 1 + x * 4);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no filter, no interlace
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
