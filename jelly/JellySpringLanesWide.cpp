#include "jelly/JellySpringLanes.h"

// AVX exists only on x86 processors; elsewhere (WebAssembly) the four-lane path takes every block.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Only the functions marked for AVX below use it; everything else in this file keeps the base target,
// so no AVX instruction leaks into shared inline code.
#define WR_AVX __attribute__((target("avx")))

// Eight records per step: the low half of every register holds records 0..3 of the group, the high
// half records 4..7, so every shuffle but the 128-bit inserts and swaps stays inside its half.
// Records come in as 16-byte rows and go back as 32-byte rows, eight records being exactly ten of those.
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
    // Stiffness, mass and intensity all 1, the defaults: multiplying or dividing by 1 gives back the
    // same bits, so those steps are left out.
    bool unit;
};

WR_AVX inline __m256 Load2(const float* lo, const float* hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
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
WR_AVX inline Wide3 LoadRestById(const float* rec, const JellyRest& rest) {
    __m256 r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = _mm256_insertf128_ps(
            _mm256_castps128_ps256(LoadRest(rest.positions, rest.count, RecordId(rec + RecordFloats * j))),
            LoadRest(rest.positions, rest.count, RecordId(rec + RecordFloats * (j + 4))), 1);
    Transpose4(r[0], r[1], r[2], r[3]);
    return {r[0], r[1], r[2]};
}

// The group's rest positions: IDs that run on from the first record's (a mesh's records in vertex order)
// load as one run, from the lane copy where there is one; any other IDs are gathered.
WR_AVX inline Wide3 LoadRestFor(const float* rec, __m256 id, const JellyRest& rest, bool& idsRun) {
    const int32_t id0 = RecordId(rec);
    idsRun = id0 >= 0 && static_cast<size_t>(id0) + 8 <= rest.count && IsRun(id, id0);
    if (!idsRun) return LoadRestById(rec, rest);
    if (!rest.x) return LoadRestRun(&rest.positions[id0].x);
    return {_mm256_loadu_ps(rest.x + id0), _mm256_loadu_ps(rest.y + id0), _mm256_loadu_ps(rest.z + id0)};
}

// Lanes back to eight records: per half, (ID, P, velocity, Force) of four records are 40 floats,
// ten vectors q0..q9 built by unpacking pairs of fields and one shuffle each; pairs of them then make
// the 32-byte rows of records 0..3 (low halves) and 4..7 (high halves).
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
    for (int j = 0; j < 10; j += 2) {
        _mm256_storeu_ps(rec + 4 * j, _mm256_permute2f128_ps(q[j], q[j + 1], 0x20));
        _mm256_storeu_ps(rec + 4 * RecordFloats + 4 * j, _mm256_permute2f128_ps(q[j], q[j + 1], 0x31));
    }
}

// Eight outputs as 24 contiguous floats.
WR_AVX inline void StoreOutput(float* out, const Wide3& o) {
    const __m256 xy = _mm256_shuffle_ps(o.x, o.y, _MM_SHUFFLE(2, 0, 2, 0)); // x0 x2 y0 y2
    const __m256 yz = _mm256_shuffle_ps(o.y, o.z, _MM_SHUFFLE(3, 1, 3, 1)); // y1 y3 z1 z3
    const __m256 zx = _mm256_shuffle_ps(o.z, o.x, _MM_SHUFFLE(3, 1, 2, 0)); // z0 z2 x1 x3
    const __m256 a = _mm256_shuffle_ps(xy, zx, _MM_SHUFFLE(2, 0, 2, 0));    // x0 y0 z0 x1
    const __m256 b = _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0));    // y1 z1 x2 y2
    const __m256 c = _mm256_shuffle_ps(zx, yz, _MM_SHUFFLE(3, 1, 3, 1));    // z2 x3 y3 z3
    // Low halves hold outputs 0..3 and high halves 4..7, twelve floats each.
    _mm256_storeu_ps(out, _mm256_permute2f128_ps(a, b, 0x20));      // a.lo b.lo
    _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(c, a, 0x30));  // c.lo a.hi
    _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(b, c, 0x31)); // b.hi c.hi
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

// One group of eight records (80 floats from `rec`), records k .. k + 7 of the block, and their outputs.
template <bool Unit>
[[gnu::always_inline]] WR_AVX inline void StepGroup(float* rec, const JellyOutput& output, int32_t k,
                                                    const JellyRest& rest, const WideConstants& c) {
    // (ID, P) of records j and j + 4 per register, transposed; velocity follows once it is needed.
    __m256 id = Load2(rec, rec + 40), px = Load2(rec + 10, rec + 50), py = Load2(rec + 20, rec + 60),
           pz = Load2(rec + 30, rec + 70);
    Transpose4(id, px, py, pz);
    bool idsRun;
    const Wide3 r = LoadRestFor(rec, id, rest, idsRun);

    const Wide3 target = Transform(c.world, r);
    __m256 w = c.intensity;
    if (c.scaled) {
        w = _mm256_sub_ps(c.one, _mm256_div_ps(_mm256_sub_ps(c.maxY, target.y), c.sizeY));
        if (!Unit) w = _mm256_mul_ps(c.intensity, w);
    }
    // std::min(std::max(w, 0), 1): (w < 0) ? 0 : w, then (1 < w) ? 1 : w, NaNs and zeros alike.
    w = _mm256_min_ps(c.one, _mm256_max_ps(c.zero, w));

    Wide3 f{_mm256_sub_ps(target.x, px), _mm256_sub_ps(target.y, py), _mm256_sub_ps(target.z, pz)};
    if (!Unit) f = {_mm256_mul_ps(f.x, c.s), _mm256_mul_ps(f.y, c.s), _mm256_mul_ps(f.z, c.s)};
    Wide3 a = f; // force / mass
    if (!Unit && c.byReciprocal)
        a = {_mm256_mul_ps(f.x, c.invM), _mm256_mul_ps(f.y, c.invM), _mm256_mul_ps(f.z, c.invM)};
    else if (!Unit)
        a = {_mm256_div_ps(f.x, c.m), _mm256_div_ps(f.y, c.m), _mm256_div_ps(f.z, c.m)};
    __m256 vx = Load2(rec + 4, rec + 44), vy = Load2(rec + 14, rec + 54), vz = Load2(rec + 24, rec + 64),
           fx = Load2(rec + 34, rec + 74);
    Transpose4(vx, vy, vz, fx);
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
    // Storing the records before the second transform ends the live range of velocity, force and IDs.
    StoreRecords(rec, id, p, v, f);

    const Wide3 l = Transform(c.local, p);
    const Wide3 o{_mm256_add_ps(r.x, _mm256_mul_ps(_mm256_sub_ps(l.x, r.x), w)),
                  _mm256_add_ps(r.y, _mm256_mul_ps(_mm256_sub_ps(l.y, r.y), w)),
                  _mm256_add_ps(r.z, _mm256_mul_ps(_mm256_sub_ps(l.z, r.z), w))};
    if (glm::vec3* run = output.Run(k, RecordId(rec), idsRun, 8)) {
        StoreOutput(&run->x, o);
        return;
    }
    // Outputs by ID whose IDs do not run: written one by one, in record order.
    glm::vec3 scattered[8];
    StoreOutput(&scattered[0].x, o);
    for (int32_t j = 0; j < 8; ++j)
        output.Put(k + j, RecordId(rec + RecordFloats * j), scattered[j]);
}

template <bool Unit>
[[gnu::noinline]] WR_AVX void StepAvx(float* records, const JellyOutput output, int32_t count,
                                      const JellyRest rest, const WideConstants& c) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        StepGroup<Unit>(records + static_cast<ptrdiff_t>(RecordFloats) * i, output, i, rest, c);
    if (const int32_t left = count - i; left > 0) {
        // The last few records run as a full group on a copy padded with the last record, whose extra
        // lanes are thrown away: every lane's arithmetic is its own, so the kept ones are unchanged.
        alignas(32) float group[8 * RecordFloats];
        glm::vec3 out[8];
        const float* from = records + static_cast<ptrdiff_t>(RecordFloats) * i;
        std::memcpy(group, from, sizeof(float) * RecordFloats * left);
        for (int32_t k = left; k < 8; ++k)
            std::memcpy(group + RecordFloats * k, from + RecordFloats * (left - 1),
                        sizeof(float) * RecordFloats);
        StepGroup<Unit>(group, JellyOutput::ByPlace(out), 0, rest, c);
        std::memcpy(records + static_cast<ptrdiff_t>(RecordFloats) * i, group,
                    sizeof(float) * RecordFloats * left);
        for (int32_t k = 0; k < left; ++k)
            output.Put(i + k, RecordId(group + RecordFloats * k), out[k]);
    }
    _mm256_zeroupper();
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
    c.unit = k.stiffness == 1.0f && k.mass == 1.0f && k.intensity == 1.0f;
}
} // namespace

bool JellyStepBlockWide(float* records, JellyOutput output, int32_t count, const JellyRest& rest,
                        const glm::mat4& toWorld, const glm::mat4& toLocal, const Bounds& box,
                        const JellySettings& k) {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (!hasAvx) return false;
    if (count <= 0) return true;
    WideConstants c;
    Fill(c, toWorld, toLocal, box, k);
    if (c.unit)
        StepAvx<true>(records, output, count, rest, c);
    else
        StepAvx<false>(records, output, count, rest, c);
    return true;
}
#else
bool JellyStepBlockWide(float*, jelly_lanes::JellyOutput, int32_t, const JellyRest&, const glm::mat4&,
                        const glm::mat4&, const Bounds&, const JellySettings&) {
    return false;
}
#endif
