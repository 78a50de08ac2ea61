#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "jelly/JellyRestLanes.h"
#include "jelly/JellySpring.h"
#include "jelly/JellyVertexNative.h"

// The vertex loop of both jelly modes, eight records at a time in AVX lanes where the processor has
// them and four at a time in SSE2 lanes (every x86-64 has it) elsewhere. Each lane runs exactly the IEEE
// operations of JellyStep in the same order, so the bits match the scalar step; the scalar step stays
// the reference and handles the SSE2 path's tail and the zero-mass case. The kernels see the records as
// ten floats each (ID, Position, velocity, Force; see IsJellyRecord) and pass the ID through as bits.

namespace jelly_lanes {

constexpr int RecordFloats = 10;

inline int32_t RecordId(const float* record) {
    int32_t id;
    std::memcpy(&id, record, sizeof id);
    return id;
}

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

// Dividing by a power of two whose reciprocal is a normal float gives the same bits as multiplying by
// that reciprocal: both results are the same exact value rounded once. The default mass of 1 is one.
inline bool HasExactReciprocal(float m) {
    int exponent = 0;
    return std::isnormal(m) && std::isnormal(1.0f / m) && std::fabs(std::frexp(m, &exponent)) == 0.5f;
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
[[gnu::always_inline]] inline __m128 LoadRest(const glm::vec3* rest, size_t restCount, int32_t id) {
    const glm::vec3& r = rest[id];
    if (static_cast<size_t>(id) + 1 < restCount) return _mm_loadu_ps(&r.x);
    return _mm_setr_ps(r.x, r.y, r.z, 0.0f);
}

// Four records' spring state and rest positions, one lane per record.
struct Group {
    __m128 id, px, py, pz, vx, vy, vz;
    Lanes3 r;
};

[[gnu::always_inline]] inline Group LoadGroup(const float* rec, const glm::vec3* rest, size_t restCount) {
    const float* f[4];
    for (int j = 0; j < 4; ++j)
        f[j] = rec + RecordFloats * j;
    Group g;
    // (ID, P) and (velocity, Force.x) of four records, transposed.
    g.id = _mm_loadu_ps(f[0]), g.px = _mm_loadu_ps(f[1]), g.py = _mm_loadu_ps(f[2]),
    g.pz = _mm_loadu_ps(f[3]);
    _MM_TRANSPOSE4_PS(g.id, g.px, g.py, g.pz);
    __m128 unused = _mm_loadu_ps(f[3] + 4);
    g.vx = _mm_loadu_ps(f[0] + 4), g.vy = _mm_loadu_ps(f[1] + 4), g.vz = _mm_loadu_ps(f[2] + 4);
    _MM_TRANSPOSE4_PS(g.vx, g.vy, g.vz, unused);
    g.r = {LoadRest(rest, restCount, RecordId(f[0])), LoadRest(rest, restCount, RecordId(f[1])),
           LoadRest(rest, restCount, RecordId(f[2]))};
    __m128 r3 = LoadRest(rest, restCount, RecordId(f[3]));
    _MM_TRANSPOSE4_PS(g.r.x, g.r.y, g.r.z, r3);
    return g;
}

// Lanes back to four records (IDs pass through as bits) and their three-float outputs.
[[gnu::always_inline]] inline void StoreGroup(float* rec, glm::vec3* output, __m128 id, const Lanes3& p,
                                              const Lanes3& v, const Lanes3& force, Lanes3 o) {
    float* f[4];
    for (int j = 0; j < 4; ++j)
        f[j] = rec + RecordFloats * j;
    __m128 a0 = id, a1 = p.x, a2 = p.y, a3 = p.z;
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    __m128 b0 = v.x, b1 = v.y, b2 = v.z, b3 = force.x;
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
    const __m128 c01 = _mm_unpacklo_ps(force.y, force.z), c23 = _mm_unpackhi_ps(force.y, force.z);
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

    // Each 16-byte store spills one float into the next output, which the next store rewrites; the
    // last one writes exactly its 12 bytes.
    __m128 o3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(o.x, o.y, o.z, o3);
    float* out = &output->x;
    _mm_storeu_ps(out, o.x);
    _mm_storeu_ps(out + 3, o.y);
    _mm_storeu_ps(out + 6, o.z);
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 9), o3);
    _mm_store_ss(out + 11, _mm_shuffle_ps(o3, o3, _MM_SHUFFLE(2, 2, 2, 2)));
}

// Where a block's outputs go: output[k] for record k, or output[ID] for a record with that ID (a
// single-mode jelly's vertex array); IDs outside the output array then write nothing.
struct JellyOutput {
    glm::vec3* data;
    int32_t count = 0; // the array's size; by ID only
    bool byId = false;

    static JellyOutput ByPlace(glm::vec3* output) { return {output}; }
    static JellyOutput ById(glm::vec3* output, int32_t count) { return {output, count, true}; }
    void Put(int32_t k, int32_t id, const glm::vec3& value) const {
        if (!byId)
            data[k] = value;
        else if (id >= 0 && id < count)
            data[id] = value;
    }
    // Where `n` outputs of records k.. go as one run: the records' IDs run on from `id0`, in range.
    glm::vec3* Run(int32_t k, int32_t id0, bool idsRun, int32_t n) const {
        if (!byId) return data + k;
        return idsRun && id0 >= 0 && id0 <= count - n ? data + id0 : nullptr;
    }
};

// Whether the four ID lanes are id0 .. id0 + 3 (compared as bits).
inline bool IsRun4(__m128 id, int32_t id0) {
    const __m128i expected = _mm_add_epi32(_mm_set1_epi32(id0), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(id), expected);
    return _mm_movemask_epi8(same) == 0xFFFF;
}

// Steps the first multiple of four of `count` records (record k at records + 10 k) in SSE2 lanes and
// returns how many it stepped. Rest positions are read by the records' IDs.
inline int32_t StepLanes(float* records, JellyOutput output, int32_t count, const JellyRest& rest,
                         const glm::mat4& toWorld, const glm::mat4& toLocal, const Bounds& box,
                         const JellySettings& k) {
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
    const bool byReciprocal = HasExactReciprocal(k.mass);
    const __m128 invM = _mm_set1_ps(1.0f / k.mass);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        float* rec = records + static_cast<ptrdiff_t>(RecordFloats) * i;
        const Group g = LoadGroup(rec, rest.positions, rest.count);
        const Lanes3& r = g.r;
        const __m128 px = g.px, py = g.py, pz = g.pz;
        __m128 vx = g.vx, vy = g.vy, vz = g.vz;
        const Lanes3 target = Transform(world, r);
        __m128 w = intensity;
        if (scaled)
            w = _mm_mul_ps(intensity, _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(vMaxY, target.y), vSizeY)));
        // std::min(std::max(w, 0), 1): (w < 0) ? 0 : w, then (1 < w) ? 1 : w, NaNs and zeros alike.
        w = _mm_min_ps(one, _mm_max_ps(zero, w));

        const __m128 fx = _mm_mul_ps(_mm_sub_ps(target.x, px), s);
        const __m128 fy = _mm_mul_ps(_mm_sub_ps(target.y, py), s);
        const __m128 fz = _mm_mul_ps(_mm_sub_ps(target.z, pz), s);
        __m128 ax, ay, az;
        if (byReciprocal)
            ax = _mm_mul_ps(fx, invM), ay = _mm_mul_ps(fy, invM), az = _mm_mul_ps(fz, invM);
        else
            ax = _mm_div_ps(fx, m), ay = _mm_div_ps(fy, m), az = _mm_div_ps(fz, m);
        vx = _mm_mul_ps(_mm_add_ps(vx, ax), d);
        vy = _mm_mul_ps(_mm_add_ps(vy, ay), d);
        vz = _mm_mul_ps(_mm_add_ps(vz, az), d);
        const __m128 sx = _mm_add_ps(_mm_add_ps(vx, fx), ax);
        const __m128 sy = _mm_add_ps(_mm_add_ps(vy, fy), ay);
        const __m128 sz = _mm_add_ps(_mm_add_ps(vz, fz), az);
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy)), _mm_mul_ps(sz, sz));
        const __m128 settled = _mm_cmplt_ps(dot, settleLimit);
        const Lanes3 p{Select(settled, target.x, _mm_add_ps(px, vx)),
                       Select(settled, target.y, _mm_add_ps(py, vy)),
                       Select(settled, target.z, _mm_add_ps(pz, vz))};

        const Lanes3 l = Transform(local, p);
        const __m128 ox = _mm_add_ps(r.x, _mm_mul_ps(_mm_sub_ps(l.x, r.x), w));
        const __m128 oy = _mm_add_ps(r.y, _mm_mul_ps(_mm_sub_ps(l.y, r.y), w));
        const __m128 oz = _mm_add_ps(r.z, _mm_mul_ps(_mm_sub_ps(l.z, r.z), w));

        const int32_t id0 = RecordId(rec);
        if (glm::vec3* run = output.Run(i, id0, output.byId && IsRun4(g.id, id0), 4)) {
            StoreGroup(rec, run, g.id, p, {vx, vy, vz}, {fx, fy, fz}, {ox, oy, oz});
        } else {
            glm::vec3 scattered[4];
            StoreGroup(rec, scattered, g.id, p, {vx, vy, vz}, {fx, fy, fz}, {ox, oy, oz});
            for (int32_t j = 0; j < 4; ++j)
                output.Put(i + j, RecordId(rec + RecordFloats * j), scattered[j]);
        }
    }
    return i;
}

} // namespace jelly_lanes

// The same step eight records at a time in AVX lanes, for processors that have them: advances all
// `count` records (record k at records + 10 k) and returns true, or returns false without AVX.
bool JellyStepBlockWide(float* records, jelly_lanes::JellyOutput output, int32_t count, const JellyRest& rest,
                        const glm::mat4& toWorld, const glm::mat4& toLocal, const Bounds& box,
                        const JellySettings& k);

// Advances `count` records of one jelly and writes their object-space outputs, like JellyStep on each:
// the output of states[i], whose rest position is rest.positions[states[i].ID], goes to output[i], or
// to output[states[i].ID] when the output is by ID.
template <class Record>
inline void JellyStepBlock(Record* states, jelly_lanes::JellyOutput output, int32_t count,
                           const JellyRest& rest, const glm::mat4& toWorld, const glm::mat4& toLocal,
                           const Bounds& box, const JellySettings& k) {
    static_assert(IsJellyRecord<Record>, "the block kernels read records as ten packed 32-bit values");
    int32_t i = 0;
    if (k.mass != 0.0f) {
        float* records = reinterpret_cast<float*>(states);
        if (JellyStepBlockWide(records, output, count, rest, toWorld, toLocal, box, k)) return;
        i = jelly_lanes::StepLanes(records, output, count, rest, toWorld, toLocal, box, k);
    }
    for (; i < count; ++i) {
        Record& v = states[i];
        output.Put(i, v.ID, JellyStep(v, rest.positions[v.ID], toWorld, toLocal, box, k));
    }
}

template <class Record>
inline void JellyStepBlock(Record* states, glm::vec3* output, int32_t count, const JellyRest& rest,
                           const glm::mat4& toWorld, const glm::mat4& toLocal, const Bounds& box,
                           const JellySettings& k) {
    JellyStepBlock(states, jelly_lanes::JellyOutput::ByPlace(output), count, rest, toWorld, toLocal, box, k);
}
