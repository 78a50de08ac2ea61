// Builds, for the native build, a shared library of the maths functions whose results differ between
// glibc and the web build's C library (musl, shipped inside the emscripten package), from those very
// sources. Preloaded into the native binary, it makes native runs compute what the page computes.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, copyFileSync } from 'node:fs';
import path from 'node:path';

const Musl = '/usr/share/emscripten/system/lib/libc/musl';
// Everything the game reaches (sin, cos, tan, asin, acos, atan2, cbrt, pow in float and double) with
// their kernels and tables.
const Sources = ['sinf', 'cosf', 'sincosf', 'tanf', 'asinf', 'acosf', 'atan2f', 'atanf', 'cbrtf', '__sindf',
  '__cosdf', '__tandf', '__rem_pio2f', '__rem_pio2_large', 'sin', 'cos', 'sincos', 'tan', '__tan', '__sin',
  '__cos', '__rem_pio2', 'atan2', 'atan', 'acos', 'asin', 'pow', 'pow_data', 'exp_data', '__math_divzero',
  '__math_invalid', '__math_oflow', '__math_uflow', '__math_xflow', 'cbrt'];
// glibc's <math.h> declares some of musl's internal kernel names itself: give musl's other names.
const Renamed = ['__sin', '__cos', '__tan', '__sindf', '__cosdf', '__tandf', '__rem_pio2', '__rem_pio2f',
  '__rem_pio2_large', '__sinl', '__cosl', '__tanl'];

export function buildMuslMath(dir) {
  const out = path.join(dir, 'musl-math');
  const include = path.join(out, 'include');
  mkdirSync(include, { recursive: true });
  copyFileSync(path.join(Musl, 'src/internal/libm.h'), path.join(include, 'libm.h'));
  copyFileSync(path.join(Musl, 'arch/generic/fp_arch.h'), path.join(include, 'fp_arch.h'));
  writeFileSync(path.join(include, 'prelude.h'),
    '#include <math.h>\n' + Renamed.map((n) => `#define ${n} __musl${n.slice(1)}\n`).join(''));
  const objects = Sources.map((name) => {
    const object = path.join(out, name + '.o');
    execFileSync('gcc', ['-O2', '-fPIC', '-ffp-contract=off', '-fno-builtin',
      '-Dhidden=__attribute__((visibility("hidden")))', '-I', include, '-include', 'prelude.h', '-c',
      path.join(Musl, 'src/math', name + '.c'), '-o', object], { stdio: ['ignore', 'ignore', 'inherit'] });
    return object;
  });
  const library = path.join(out, 'libwebmath.so');
  execFileSync('gcc', ['-shared', '-o', library, ...objects]);
  return library;
}
