#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

// A seedable random generator, held by value: the same seed gives the same draws on every platform.
class Random {
public:
    Random() = default;
    explicit Random(uint64_t seed) : _engine(seed) {}

    void Seed(uint64_t seed) { _engine.seed(seed); }
    // Uniform in [min, max], both bounds included.
    float Range(float min, float max);
    // Uniform integer in [min, max); min when max <= min.
    int Range(int min, int max);
    float Value(); // uniform in [0, 1]
    glm::vec3 OnUnitSphere();
    glm::vec3 InsideUnitSphere();

private:
    std::mt19937_64 _engine{12345};
};

// Two-dimensional Perlin noise with values about 0..1 (0.5 on integer lattice points).
float PerlinNoise(float x, float y);
