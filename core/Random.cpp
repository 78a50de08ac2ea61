/*
 * Holds a seeded generator and a separate noise function. The generator's draws all come from one
 * engine whose state they advance, so adding or removing a draw changes the ones after it. The
 * noise keeps no state: it hashes lattice corners through a fixed table and blends their
 * gradients, so equal inputs give equal values.
 */
#include "core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
// Uniform in [0, 1] with both ends reachable; built by hand so every platform draws the same values.
float Unit(std::mt19937_64& engine) {
    // Keeps the top 24 of 64 bits, as many as a float holds exactly; dividing by the largest such
    // number lets the result reach 1.
    return static_cast<float>(static_cast<double>(engine() >> 40) / double((1ull << 24) - 1));
}
} // namespace

float Random::Value() {
    return Unit(_engine);
}

float Random::Range(float min, float max) {
    // Rounding may step past a bound; keep the draw inside them.
    const float value = min + (max - min) * Unit(_engine);
    // std::clamp needs its lower bound first, so reversed bounds are swapped.
    return min <= max ? std::clamp(value, min, max) : std::clamp(value, max, min);
}

int Random::Range(int min, int max) {
    // Returns without drawing, so the engine does not advance here.
    if (max <= min) return min;
    // Widened to 64 bits because the difference of two ints can overflow an int. Range(2, 5) has a
    // span of 3 and yields 2, 3 or 4.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(_engine() % span));
}

glm::vec3 Random::OnUnitSphere() {
    // Uniform direction from a uniform height and azimuth.
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.28318530718f);
    // Radius of the sphere's slice at height z: 0.8 at z = 0.6.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::InsideUnitSphere() {
    // Volume grows with the cube of the radius, so the cube root spreads points evenly instead of
    // crowding them at the centre.
    return OnUnitSphere() * std::cbrt(Unit(_engine));
}

namespace {
// Ken Perlin's reference permutation.
const unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int P(int i) {
    // The mask also wraps negative indices (-1 becomes 255), so the noise repeats every 256 units.
    return kPermutation[i & 255];
}
float Fade(float t) {
    // Runs from 0 to 1 with flat slopes at both ends, which hides the seams between cells.
    return t * t * t * (t * (t * 6 - 15) + 10);
}
float Grad(int hash, float x, float y) {
    // The low three bits pick one of eight gradients, four diagonal and four along an axis.
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

float PerlinNoise(float x, float y) {
    // Floor, not a plain cast, keeps negative input continuous: -0.25 falls in cell -1 with
    // fraction 0.75.
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float xf = x - static_cast<float>(xi);
    const float yf = y - static_cast<float>(yi);
    const float u = Fade(xf), v = Fade(yf);
    // The first letter is the corner's x side and the second its y side. A hash depends only on
    // the corner, so neighbouring cells agree along their shared edge.
    const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
    const int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
    const float n = Mix(Mix(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u),
                        Mix(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u), v);
    // n lies in about -1..1; map it to about 0..1.
    return 0.5f + 0.5f * n;
}
