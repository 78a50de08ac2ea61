#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

// The game's one seedable random source. Deterministic for a given seed.
namespace Random {
void Seed(uint64_t seed);
// Uniform in [min, max], both bounds included.
float Range(float min, float max);
// Uniform integer in [min, max); min when max <= min.
int Range(int min, int max);
float Value(); // uniform in [0, 1]
glm::vec3 OnUnitSphere();
glm::vec3 InsideUnitSphere();
} // namespace Random

// Two-dimensional Perlin noise with values about 0..1 (0.5 on integer lattice points).
float PerlinNoise(float x, float y);
