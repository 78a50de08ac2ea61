#include <immintrin.h>

#include "jelly/JellySpringLanes.h"

// Only the functions marked for AVX below use it; everything else in this file keeps the base target,
// so no AVX instruction leaks into shared inline code.
#define WR_AVX __attribute__((target("avx")))

// Eight records per step: the low half of every register holds records 0..3 of the group, the high
// half records 4..7, so every shuffle stays inside its 128-bit half (AVX has no cheap crossing ones).
namespace {
using namespace jelly_lanes;

struct Wide3 {
    __m256 x, y, z;
};

// The block's constants, broadcast once. The loop reads them as memory operands, which leaves the
// sixteen registers to the vertex data (34 broadcasts would not fit and were spilled every group).
struct alignas(32) WideConstants {
    __m256 world[4][3], local[4][3];
    __m256 maxY, sizeY, intensity, one, zero, s, m, invM, d, settleLimit;
    bool scaled, byReciprocal;
};

WR_AVX inline __m256 Load2(const float* lo, const float* hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

WR_AVX inline void Store2(float* lo, float* hi, __m256 v) {
    _mm_storeu_ps(lo, _mm256_castps256_ps128(v));
    _mm_storeu_ps(hi, _mm256_extractf128_ps(v, 1));
}

// Rows a..d (one record each, per half) to columns (one field each).
WR_AVX inline void Transpose4(__m256& a, __m256& b, __m256& c, __m256& d) {
    const __m256 t0 = _mm256_unpacklo_ps(a, b), t1 = _mm256_unpacklo_ps(c, d);
    const __m256 t2 = _mm256_unpackhi_ps(a, b), t3 = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    b = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    c = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    d = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// Whether the eight ID lanes are id0, id0 + 1, ..., id0 + 7 (compared as bits).
WR_AVX inline bool IsRun(__m256 id, int32_t id0) {
    const __m128i base = _mm_set1_epi32(id0);
    const __m128i lo = _mm_add_epi32(base, _mm_setr_epi32(0, 1, 2, 3));
    const __m128i hi = _mm_add_epi32(base, _mm_setr_epi32(4, 5, 6, 7));
    const __m256i diff = _mm256_castps_si256(
        _mm256_xor_ps(id, _mm256_castsi256_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1))));
    return _mm256_testz_si256(diff, diff);
}

// Eight consecutive rest positions (24 contiguous floats from `r`) as lanes.
WR_AVX inline Wide3 LoadRestRun(const float* r) {
    const __m256 m03 = Load2(r, r + 12), m14 = Load2(r + 4, r + 16), m25 = Load2(r + 8, r + 20);
    const __m256 xy = _mm256_shuffle_ps(m14, m25, _MM_SHUFFLE(2, 1, 3, 2));
    const __m256 yz = _mm256_shuffle_ps(m03, m14, _MM_SHUFFLE(1, 0, 2, 1));
    return {_mm256_shuffle_ps(m03, xy, _MM_SHUFFLE(2, 0, 3, 0)),
            _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm256_shuffle_ps(yz, m25, _MM_SHUFFLE(3, 0, 3, 1))};
}

// The rest positions of the eight records' IDs, gathered one by one.
WR_AVX inline Wide3 LoadRestById(const float* rec, const glm::vec3* rest, size_t restCount) {
    __m256 r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = _mm256_insertf128_ps(
            _mm256_castps128_ps256(LoadRest(rest, restCount, RecordId(rec + RecordFloats * j))),
            LoadRest(rest, restCount, RecordId(rec + RecordFloats * (j + 4))), 1);
    Transpose4(r[0], r[1], r[2], r[3]);
    return {r[0], r[1], r[2]};
}

// Lanes back to eight records: per half, (ID, P, velocity, Force) of four records are 40 floats,
// ten vectors q0..q9 built by unpacking pairs of fields and one shuffle each.
WR_AVX inline void StoreRecords(float* rec, __m256 id, const Wide3& p, const Wide3& v, const Wide3& f) {
    const __m256 t0 = _mm256_unpacklo_ps(id, p.x), t2 = _mm256_unpackhi_ps(id, p.x);
    const __m256 t1 = _mm256_unpacklo_ps(p.y, p.z), t3 = _mm256_unpackhi_ps(p.y, p.z);
    const __m256 u0 = _mm256_unpacklo_ps(v.x, v.y), u2 = _mm256_unpackhi_ps(v.x, v.y);
    const __m256 u1 = _mm256_unpacklo_ps(v.z, f.x), u3 = _mm256_unpackhi_ps(v.z, f.x);
    const __m256 c01 = _mm256_unpacklo_ps(f.y, f.z), c23 = _mm256_unpackhi_ps(f.y, f.z);
    const __m256 q[10] = {
        _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)),  // ID0 P0
        _mm256_shuffle_ps(u0, u1, _MM_SHUFFLE(1, 0, 1, 0)),  // v0 F0.x
        _mm256_shuffle_ps(c01, t0, _MM_SHUFFLE(3, 2, 1, 0)), // F0.yz ID1 P1.x
        _mm256_shuffle_ps(t1, u0, _MM_SHUFFLE(3, 2, 3, 2)),  // P1.yz v1.xy
        _mm256_shuffle_ps(u1, c01, _MM_SHUFFLE(3, 2, 3, 2)), // v1.z F1
        _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0)),  // records 2 and 3 alike
        _mm256_shuffle_ps(u2, u3, _MM_SHUFFLE(1, 0, 1, 0)),
        _mm256_shuffle_ps(c23, t2, _MM_SHUFFLE(3, 2, 1, 0)),
        _mm256_shuffle_ps(t3, u2, _MM_SHUFFLE(3, 2, 3, 2)),
        _mm256_shuffle_ps(u3, c23, _MM_SHUFFLE(3, 2, 3, 2)),
    };
    for (int j = 0; j < 10; ++j)
        Store2(rec + 4 * j, rec + 4 * RecordFloats + 4 * j, q[j]);
}

// Eight outputs as 24 contiguous floats.
WR_AVX inline void StoreOutput(float* out, const Wide3& o) {
    const __m256 xy = _mm256_shuffle_ps(o.x, o.y, _MM_SHUFFLE(2, 0, 2, 0));        // x0 x2 y0 y2
    const __m256 yz = _mm256_shuffle_ps(o.y, o.z, _MM_SHUFFLE(3, 1, 3, 1));        // y1 y3 z1 z3
    const __m256 zx = _mm256_shuffle_ps(o.z, o.x, _MM_SHUFFLE(3, 1, 2, 0));        // z0 z2 x1 x3
    Store2(out, out + 12, _mm256_shuffle_ps(xy, zx, _MM_SHUFFLE(2, 0, 2, 0)));     // x0 y0 z0 x1
    Store2(out + 4, out + 16, _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0))); // y1 z1 x2 y2
    Store2(out + 8, out + 20, _mm256_shuffle_ps(zx, yz, _MM_SHUFFLE(3, 1, 3, 1))); // z2 x3 y3 z3
}

// mask ? a : b for all-ones or all-zeros mask lanes. Written as the instruction itself: GCC 12 folds
// the intrinsic into a sign test that, without AVX2's integer lanes, it lowers lane by lane.
WR_AVX inline __m256 Select(__m256 mask, __m256 a, __m256 b) {
    __m256 r;
    asm("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(b), "x"(a), "x"(mask));
    return r;
}

WR_AVX inline __m256 Row(const __m256 (&m)[4][3], int c, const Wide3& p) {
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(m[0][c], p.x), _mm256_mul_ps(m[1][c], p.y));
    return _mm256_add_ps(_mm256_add_ps(v, _mm256_mul_ps(m[2][c], p.z)), m[3][c]);
}

WR_AVX inline Wide3 Transform(const __m256 (&m)[4][3], const Wide3& p) {
    return {Row(m, 0, p), Row(m, 1, p), Row(m, 2, p)};
}

// What the spring half of a group hands to its write-back half. Storing the records as soon as the
// springs are stepped ends the live range of velocity, force and IDs before the second transform.
struct Pending {
    Wide3 p, r;
    __m256 w;
};

// The spring half of eight records: loads them and their rest positions, steps the springs, stores the
// new records and returns what the write-back needs.
[[gnu::always_inline]] WR_AVX inline Pending Spring(float* rec, const glm::vec3* rest, size_t restCount,
                                                    const WideConstants& c) {
    // (ID, P) and (velocity, Force.x) of records j and j + 4 in one register each, transposed.
    __m256 id = Load2(rec, rec + 40), px = Load2(rec + 10, rec + 50), py = Load2(rec + 20, rec + 60),
           pz = Load2(rec + 30, rec + 70);
    Transpose4(id, px, py, pz);
    __m256 vx = Load2(rec + 4, rec + 44), vy = Load2(rec + 14, rec + 54), vz = Load2(rec + 24, rec + 64),
           fx = Load2(rec + 34, rec + 74);
    Transpose4(vx, vy, vz, fx);

    // Records of a mesh in vertex order name consecutive rest positions, which load as one run.
    const int32_t id0 = RecordId(rec);
    const bool run = id0 >= 0 && static_cast<size_t>(id0) + 8 <= restCount && IsRun(id, id0);
    const Wide3 r = run ? LoadRestRun(&rest[id0].x) : LoadRestById(rec, rest, restCount);

    const Wide3 target = Transform(c.world, r);
    __m256 w = c.intensity;
    if (c.scaled)
        w = _mm256_mul_ps(c.intensity,
                          _mm256_sub_ps(c.one, _mm256_div_ps(_mm256_sub_ps(c.maxY, target.y), c.sizeY)));
    // std::min(std::max(w, 0), 1): (w < 0) ? 0 : w, then (1 < w) ? 1 : w, NaNs and zeros alike.
    w = _mm256_min_ps(c.one, _mm256_max_ps(c.zero, w));

    const Wide3 f{_mm256_mul_ps(_mm256_sub_ps(target.x, px), c.s),
                  _mm256_mul_ps(_mm256_sub_ps(target.y, py), c.s),
                  _mm256_mul_ps(_mm256_sub_ps(target.z, pz), c.s)};
    Wide3 a;
    if (c.byReciprocal)
        a = {_mm256_mul_ps(f.x, c.invM), _mm256_mul_ps(f.y, c.invM), _mm256_mul_ps(f.z, c.invM)};
    else
        a = {_mm256_div_ps(f.x, c.m), _mm256_div_ps(f.y, c.m), _mm256_div_ps(f.z, c.m)};
    const Wide3 v{_mm256_mul_ps(_mm256_add_ps(vx, a.x), c.d), _mm256_mul_ps(_mm256_add_ps(vy, a.y), c.d),
                  _mm256_mul_ps(_mm256_add_ps(vz, a.z), c.d)};
    const __m256 sx = _mm256_add_ps(_mm256_add_ps(v.x, f.x), a.x);
    const __m256 sy = _mm256_add_ps(_mm256_add_ps(v.y, f.y), a.y);
    const __m256 sz = _mm256_add_ps(_mm256_add_ps(v.z, f.z), a.z);
    const __m256 dot =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(sx, sx), _mm256_mul_ps(sy, sy)), _mm256_mul_ps(sz, sz));
    const __m256 settled = _mm256_cmp_ps(dot, c.settleLimit, _CMP_LT_OQ);
    const Wide3 p{Select(settled, target.x, _mm256_add_ps(px, v.x)),
                  Select(settled, target.y, _mm256_add_ps(py, v.y)),
                  Select(settled, target.z, _mm256_add_ps(pz, v.z))};
    StoreRecords(rec, id, p, v, f);
    return {p, r, w};
}

// The write-back half: the object-space output of eight records.
[[gnu::always_inline]] WR_AVX inline void WriteBack(const Pending& g, float* out, const WideConstants& c) {
    const Wide3 l = Transform(c.local, g.p);
    StoreOutput(out, {_mm256_add_ps(g.r.x, _mm256_mul_ps(_mm256_sub_ps(l.x, g.r.x), g.w)),
                      _mm256_add_ps(g.r.y, _mm256_mul_ps(_mm256_sub_ps(l.y, g.r.y), g.w)),
                      _mm256_add_ps(g.r.z, _mm256_mul_ps(_mm256_sub_ps(l.z, g.r.z), g.w))});
}

[[gnu::noinline]] WR_AVX int32_t StepAvx(float* records, glm::vec3* output, int32_t count,
                                         const glm::vec3* rest, size_t restCount, const WideConstants& c) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        WriteBack(Spring(records + static_cast<ptrdiff_t>(RecordFloats) * i, rest, restCount, c),
                  &output[i].x, c);
    _mm256_zeroupper();
    return i;
}

WR_AVX void Fill(WideConstants& c, const glm::mat4& toWorld, const glm::mat4& toLocal, const Bounds& box,
                 const JellySettings& k) {
    for (int col = 0; col < 4; ++col)
        for (int j = 0; j < 3; ++j) {
            c.world[col][j] = _mm256_set1_ps(toWorld[col][j]);
            c.local[col][j] = _mm256_set1_ps(toLocal[col][j]);
        }
    const float sizeY = box.extents.y * 2.0f;
    c.sizeY = _mm256_set1_ps(sizeY);
    c.maxY = _mm256_set1_ps(box.center.y + box.extents.y);
    c.intensity = _mm256_set1_ps(k.intensity);
    c.one = _mm256_set1_ps(1.0f);
    c.zero = _mm256_setzero_ps();
    c.s = _mm256_set1_ps(k.stiffness);
    c.m = _mm256_set1_ps(k.mass);
    c.invM = _mm256_set1_ps(1.0f / k.mass);
    c.d = _mm256_set1_ps(k.damping);
    c.settleLimit = _mm256_set1_ps(JellySettleLengthSquared);
    c.scaled = sizeY > 0.0f;
    c.byReciprocal = HasExactReciprocal(k.mass);
}
} // namespace

int32_t JellyStepBlockWide(float* records, glm::vec3* output, int32_t count, const glm::vec3* rest,
                           size_t restCount, const glm::mat4& toWorld, const glm::mat4& toLocal,
                           const Bounds& box, const JellySettings& k) {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (!hasAvx || count < 8) return 0;
    WideConstants c;
    Fill(c, toWorld, toLocal, box, k);
    return StepAvx(records, output, count, rest, restCount, c);
}
