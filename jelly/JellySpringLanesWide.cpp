#include <immintrin.h>

#include "jelly/JellySpringLanes.h"

// Only the functions marked for AVX below use it; everything else in this file keeps the base target,
// so no AVX instruction leaks into shared inline code.
#define WR_AVX __attribute__((target("avx")))

namespace {
using namespace jelly_lanes;

struct Wide3 {
    __m256 x, y, z;
};

WR_AVX inline __m256 Join(__m128 lo, __m128 hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

WR_AVX inline __m128 Low(__m256 v) {
    return _mm256_castps256_ps128(v);
}

WR_AVX inline __m128 High(__m256 v) {
    return _mm256_extractf128_ps(v, 1);
}

WR_AVX inline Lanes3 Low(const Wide3& v) {
    return {Low(v.x), Low(v.y), Low(v.z)};
}

WR_AVX inline Lanes3 High(const Wide3& v) {
    return {High(v.x), High(v.y), High(v.z)};
}

WR_AVX inline __m256 Row(const __m256 (&m)[4][3], int c, const Wide3& p) {
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(m[0][c], p.x), _mm256_mul_ps(m[1][c], p.y));
    return _mm256_add_ps(_mm256_add_ps(v, _mm256_mul_ps(m[2][c], p.z)), m[3][c]);
}

WR_AVX inline Wide3 Transform(const __m256 (&m)[4][3], const Wide3& p) {
    return {Row(m, 0, p), Row(m, 1, p), Row(m, 2, p)};
}

WR_AVX inline __m256 Select(__m256 mask, __m256 a, __m256 b) {
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

WR_AVX int32_t StepAvx(JellyVertexNative* states, glm::vec3* output, int32_t count, const glm::vec3* rest,
                       size_t restCount, const float* toWorld, const float* toLocal, float sizeY, float maxY,
                       const JellySettings& k, float settleLimitValue) {
    __m256 world[4][3], local[4][3];
    for (int col = 0; col < 4; ++col)
        for (int c = 0; c < 3; ++c) {
            world[col][c] = _mm256_set1_ps(toWorld[col * 4 + c]);
            local[col][c] = _mm256_set1_ps(toLocal[col * 4 + c]);
        }
    const bool scaled = sizeY > 0.0f;
    const __m256 vSizeY = _mm256_set1_ps(sizeY), vMaxY = _mm256_set1_ps(maxY);
    const __m256 intensity = _mm256_set1_ps(k.intensity), one = _mm256_set1_ps(1.0f),
                 zero = _mm256_setzero_ps();
    const __m256 s = _mm256_set1_ps(k.stiffness), m = _mm256_set1_ps(k.mass), d = _mm256_set1_ps(k.damping);
    const __m256 settleLimit = _mm256_set1_ps(settleLimitValue);
    const bool byReciprocal = HasExactReciprocal(k.mass);
    const __m256 invM = _mm256_set1_ps(1.0f / k.mass);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Group lo = LoadGroup(states + i, rest, restCount);
        const Group hi = LoadGroup(states + i + 4, rest, restCount);
        const Wide3 r{Join(lo.r.x, hi.r.x), Join(lo.r.y, hi.r.y), Join(lo.r.z, hi.r.z)};
        const __m256 px = Join(lo.px, hi.px), py = Join(lo.py, hi.py), pz = Join(lo.pz, hi.pz);
        __m256 vx = Join(lo.vx, hi.vx), vy = Join(lo.vy, hi.vy), vz = Join(lo.vz, hi.vz);

        const Wide3 target = Transform(world, r);
        __m256 w = intensity;
        if (scaled)
            w = _mm256_mul_ps(intensity,
                              _mm256_sub_ps(one, _mm256_div_ps(_mm256_sub_ps(vMaxY, target.y), vSizeY)));
        // std::min(std::max(w, 0), 1): (w < 0) ? 0 : w, then (1 < w) ? 1 : w, NaNs and zeros alike.
        w = _mm256_min_ps(one, _mm256_max_ps(zero, w));

        const Wide3 f{_mm256_mul_ps(_mm256_sub_ps(target.x, px), s),
                      _mm256_mul_ps(_mm256_sub_ps(target.y, py), s),
                      _mm256_mul_ps(_mm256_sub_ps(target.z, pz), s)};
        __m256 ax, ay, az;
        if (byReciprocal)
            ax = _mm256_mul_ps(f.x, invM), ay = _mm256_mul_ps(f.y, invM), az = _mm256_mul_ps(f.z, invM);
        else
            ax = _mm256_div_ps(f.x, m), ay = _mm256_div_ps(f.y, m), az = _mm256_div_ps(f.z, m);
        vx = _mm256_mul_ps(_mm256_add_ps(vx, ax), d);
        vy = _mm256_mul_ps(_mm256_add_ps(vy, ay), d);
        vz = _mm256_mul_ps(_mm256_add_ps(vz, az), d);
        const __m256 sx = _mm256_add_ps(_mm256_add_ps(vx, f.x), ax);
        const __m256 sy = _mm256_add_ps(_mm256_add_ps(vy, f.y), ay);
        const __m256 sz = _mm256_add_ps(_mm256_add_ps(vz, f.z), az);
        const __m256 dot =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(sx, sx), _mm256_mul_ps(sy, sy)), _mm256_mul_ps(sz, sz));
        const __m256 settled = _mm256_cmp_ps(dot, settleLimit, _CMP_LT_OQ);
        const Wide3 p{Select(settled, target.x, _mm256_add_ps(px, vx)),
                      Select(settled, target.y, _mm256_add_ps(py, vy)),
                      Select(settled, target.z, _mm256_add_ps(pz, vz))};

        const Wide3 l = Transform(local, p);
        const Wide3 o{_mm256_add_ps(r.x, _mm256_mul_ps(_mm256_sub_ps(l.x, r.x), w)),
                      _mm256_add_ps(r.y, _mm256_mul_ps(_mm256_sub_ps(l.y, r.y), w)),
                      _mm256_add_ps(r.z, _mm256_mul_ps(_mm256_sub_ps(l.z, r.z), w))};
        const Wide3 v{vx, vy, vz};

        StoreGroup(states + i, output + i, lo.id, Low(p), Low(v), Low(f), Low(o));
        StoreGroup(states + i + 4, output + i + 4, hi.id, High(p), High(v), High(f), High(o));
    }
    _mm256_zeroupper();
    return i;
}
} // namespace

int32_t JellyStepBlockWide(JellyVertexNative* states, glm::vec3* output, int32_t count, const glm::vec3* rest,
                           size_t restCount, const glm::mat4& toWorld, const glm::mat4& toLocal,
                           const Bounds& box, const JellySettings& k) {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (!hasAvx) return 0;
    const float sizeY = box.extents.y * 2.0f;
    const float maxY = box.center.y + box.extents.y;
    return StepAvx(states, output, count, rest, restCount, &toWorld[0][0], &toLocal[0][0], sizeY, maxY, k,
                   JellySettleLengthSquared);
}
