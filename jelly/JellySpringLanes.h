#pragma once
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "jelly/JellySpring.h"
#include "jelly/JellyVertexNative.h"

// The batched job's vertex loop, four records at a time in SSE2 lanes (every x86-64 has it). Each lane
// runs exactly the IEEE operations of JellyStep in the same order, so the bits match the scalar step;
// the scalar step stays the reference and handles the tail and the zero-mass case.

namespace jelly_lanes {

struct Lanes3 {
    __m128 x, y, z;
};

// JellyTransformPoint per lane: ((m0 * p.x + m1 * p.y) + m2 * p.z) + m3 for every component.
inline __m128 TransformRow(const __m128 (&m)[4][3], int c, const Lanes3& p) {
    const __m128 v = _mm_add_ps(_mm_mul_ps(m[0][c], p.x), _mm_mul_ps(m[1][c], p.y));
    return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(m[2][c], p.z)), m[3][c]);
}

inline Lanes3 Transform(const __m128 (&m)[4][3], const Lanes3& p) {
    return {TransformRow(m, 0, p), TransformRow(m, 1, p), TransformRow(m, 2, p)};
}

inline void Broadcast(const glm::mat4& m, __m128 (&out)[4][3]) {
    for (int col = 0; col < 4; ++col)
        for (int c = 0; c < 3; ++c)
            out[col][c] = _mm_set1_ps(m[col][c]);
}

inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Rest position `id` as (x, y, z, any); reads 16 bytes only where they lie inside the array.
inline __m128 LoadRest(const glm::vec3* rest, size_t restCount, int32_t id) {
    const glm::vec3& r = rest[id];
    if (static_cast<size_t>(id) + 1 < restCount) return _mm_loadu_ps(&r.x);
    return _mm_setr_ps(r.x, r.y, r.z, 0.0f);
}

} // namespace jelly_lanes

// Advances `count` records of one jelly and writes their object-space outputs, like JellyStep on each.
inline void JellyStepBlock(JellyVertexNative* states, glm::vec3* output, int32_t count, const glm::vec3* rest,
                           size_t restCount, const glm::mat4& toWorld, const glm::mat4& toLocal,
                           const Bounds& box, const JellySettings& k) {
    using namespace jelly_lanes;
    int32_t i = 0;
    if (k.mass != 0.0f) {
        __m128 world[4][3], local[4][3];
        Broadcast(toWorld, world);
        Broadcast(toLocal, local);
        const float sizeY = box.extents.y * 2.0f;
        const float maxY = box.center.y + box.extents.y;
        const bool scaled = sizeY > 0.0f;
        const __m128 vSizeY = _mm_set1_ps(sizeY), vMaxY = _mm_set1_ps(maxY);
        const __m128 intensity = _mm_set1_ps(k.intensity), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
        const __m128 s = _mm_set1_ps(k.stiffness), m = _mm_set1_ps(k.mass), d = _mm_set1_ps(k.damping);
        const __m128 settleLimit = _mm_set1_ps(JellySettleLengthSquared);
        for (; i + 4 <= count; i += 4) {
            JellyVertexNative* rec = states + i;
            float* f[4];
            for (int j = 0; j < 4; ++j)
                f[j] = reinterpret_cast<float*>(rec + j);

            // Records to lanes: (ID, P) and (velocity, Force.x) of four records, transposed.
            __m128 id = _mm_loadu_ps(f[0]), px = _mm_loadu_ps(f[1]), py = _mm_loadu_ps(f[2]),
                   pz = _mm_loadu_ps(f[3]);
            _MM_TRANSPOSE4_PS(id, px, py, pz);
            __m128 vx = _mm_loadu_ps(f[0] + 4), vy = _mm_loadu_ps(f[1] + 4), vz = _mm_loadu_ps(f[2] + 4),
                   unused = _mm_loadu_ps(f[3] + 4);
            _MM_TRANSPOSE4_PS(vx, vy, vz, unused);
            Lanes3 r{LoadRest(rest, restCount, rec[0].ID), LoadRest(rest, restCount, rec[1].ID),
                     LoadRest(rest, restCount, rec[2].ID)};
            __m128 r3 = LoadRest(rest, restCount, rec[3].ID);
            _MM_TRANSPOSE4_PS(r.x, r.y, r.z, r3);

            const Lanes3 target = Transform(world, r);
            __m128 w = intensity;
            if (scaled)
                w = _mm_mul_ps(intensity, _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(vMaxY, target.y), vSizeY)));
            // std::min(std::max(w, 0), 1): (w < 0) ? 0 : w, then (1 < w) ? 1 : w, NaNs and zeros alike.
            w = _mm_min_ps(one, _mm_max_ps(zero, w));

            const __m128 fx = _mm_mul_ps(_mm_sub_ps(target.x, px), s);
            const __m128 fy = _mm_mul_ps(_mm_sub_ps(target.y, py), s);
            const __m128 fz = _mm_mul_ps(_mm_sub_ps(target.z, pz), s);
            const __m128 ax = _mm_div_ps(fx, m), ay = _mm_div_ps(fy, m), az = _mm_div_ps(fz, m);
            vx = _mm_mul_ps(_mm_add_ps(vx, ax), d);
            vy = _mm_mul_ps(_mm_add_ps(vy, ay), d);
            vz = _mm_mul_ps(_mm_add_ps(vz, az), d);
            const __m128 sx = _mm_add_ps(_mm_add_ps(vx, fx), ax);
            const __m128 sy = _mm_add_ps(_mm_add_ps(vy, fy), ay);
            const __m128 sz = _mm_add_ps(_mm_add_ps(vz, fz), az);
            const __m128 dot =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy)), _mm_mul_ps(sz, sz));
            const __m128 settled = _mm_cmplt_ps(dot, settleLimit);
            const Lanes3 p{Select(settled, target.x, _mm_add_ps(px, vx)),
                           Select(settled, target.y, _mm_add_ps(py, vy)),
                           Select(settled, target.z, _mm_add_ps(pz, vz))};

            const Lanes3 l = Transform(local, p);
            __m128 ox = _mm_add_ps(r.x, _mm_mul_ps(_mm_sub_ps(l.x, r.x), w));
            __m128 oy = _mm_add_ps(r.y, _mm_mul_ps(_mm_sub_ps(l.y, r.y), w));
            __m128 oz = _mm_add_ps(r.z, _mm_mul_ps(_mm_sub_ps(l.z, r.z), w));

            // Lanes back to records: IDs pass through as bits.
            __m128 a0 = id, a1 = p.x, a2 = p.y, a3 = p.z;
            _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
            __m128 b0 = vx, b1 = vy, b2 = vz, b3 = fx;
            _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
            const __m128 c01 = _mm_unpacklo_ps(fy, fz), c23 = _mm_unpackhi_ps(fy, fz);
            _mm_storeu_ps(f[0], a0);
            _mm_storeu_ps(f[1], a1);
            _mm_storeu_ps(f[2], a2);
            _mm_storeu_ps(f[3], a3);
            _mm_storeu_ps(f[0] + 4, b0);
            _mm_storeu_ps(f[1] + 4, b1);
            _mm_storeu_ps(f[2] + 4, b2);
            _mm_storeu_ps(f[3] + 4, b3);
            _mm_storel_pi(reinterpret_cast<__m64*>(f[0] + 8), c01);
            _mm_storeh_pi(reinterpret_cast<__m64*>(f[1] + 8), c01);
            _mm_storel_pi(reinterpret_cast<__m64*>(f[2] + 8), c23);
            _mm_storeh_pi(reinterpret_cast<__m64*>(f[3] + 8), c23);

            // Outputs: each 16-byte store spills one float into the next output, which the next store
            // rewrites; the last one writes exactly its 12 bytes.
            __m128 o3 = _mm_setzero_ps();
            _MM_TRANSPOSE4_PS(ox, oy, oz, o3);
            float* out = &output[i].x;
            _mm_storeu_ps(out, ox);
            _mm_storeu_ps(out + 3, oy);
            _mm_storeu_ps(out + 6, oz);
            _mm_storel_pi(reinterpret_cast<__m64*>(out + 9), o3);
            _mm_store_ss(out + 11, _mm_shuffle_ps(o3, o3, _MM_SHUFFLE(2, 2, 2, 2)));
        }
    }
    for (; i < count; ++i) {
        JellyVertexNative v = states[i];
        output[i] = JellyStep(v, rest[v.ID], toWorld, toLocal, box, k);
        states[i] = v;
    }
}
