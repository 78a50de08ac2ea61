#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Builds the levels that follow the hand-made ones: a level template (the same object tree a baked level
// holds) from a level number and a seed. The same number and seed give the same template, byte for byte.
//
// Levels are put together from pieces whose tap windows the level check has measured: a marker stands 16
// road units before its corner (10 on the short stretch of a double corner) and its arrow where the middle
// of the measured windows fell for that kind of corner and the corner before it. Difficulty rises with the
// number over forty levels (more corners, a narrower road, shorter stretches, more blocks), every sixth
// level is a breather, and every four levels another element leads the mix.
namespace LevelGen {

// The seed every player's generated levels use, so everyone's level 57 is the same level.
constexpr uint64_t GameSeed = 0x57a8e1f0u;
// The first level number the generator makes in the game (after the twenty hand-made levels).
constexpr int FirstGeneratedNumber = 21;

// What a generated level holds, for tools and tests.
struct Summary {
    int corners = 0;
    int corners45 = 0;
    int shortStretches = 0; // stretches of under 30 units between two corners
    float width = 0.0f;
    float length = 0.0f; // of the road, in road units
    int gates = 0;
    int bonusGates = 0; // "x3" and "+N"
    int blocks = 0;     // fixed, pushable and sliding
    int spinners = 0;
    std::string theme;
    std::string signature; // the road's shape: one letter per corner and stretch lengths
};

// The level template for a level number (>= 1) and seed, with what it holds.
nlohmann::json Generate(int number, uint64_t seed, Summary* summary = nullptr);
// The template as the text `wobble-road generate` writes (indented one space, as baked levels are).
std::string GenerateText(int number, uint64_t seed);

} // namespace LevelGen
