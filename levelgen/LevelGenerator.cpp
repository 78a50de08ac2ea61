#include "levelgen/LevelGenerator.h"

#include <algorithm>
#include <cmath>

#include "levelgen/LevelPieces.h"
#include "levelgen/RoadPlan.h"

namespace LevelGen {
namespace {
// The elements that lead the mix, four levels each, in turn.
struct Theme {
    const char* name;
    double chance45, chanceShort, lanes, blocks, sliding, spinners, bonus;
};
constexpr Theme Themes[] = {
    {"lane gates", 0.15, 0.15, 0.7, 0.5, 0.0, 0.0, 0.3},
    {"zigzags", 0.55, 0.05, 0.3, 0.4, 0.0, 0.0, 0.4},
    {"double corners", 0.1, 0.6, 0.3, 0.4, 0.2, 0.0, 0.4},
    {"spinning bars", 0.2, 0.2, 0.3, 0.3, 0.0, 0.8, 0.5},
    {"sliding blocks", 0.2, 0.2, 0.4, 0.4, 0.8, 0.0, 0.5},
    {"big gates", 0.25, 0.25, 0.4, 0.5, 0.3, 0.4, 0.9},
};
constexpr int ThemeLevels = 4;
constexpr int BreatherEvery = 6;

// 0 at the first generated level, rising to 1 over forty levels and staying there. At 1 a level has seven
// corners on a road 6.25-6.5 wide: the level check measured that more corners on a road under 6 units
// narrow the windows to a few frames, which is no longer fair. A breather steps back about twelve levels.
constexpr int RiseLevels = 39;
double Progress(int number) {
    const double n = static_cast<double>(std::max(number - FirstGeneratedNumber, 0));
    const double p = std::min(n / RiseLevels, 1.0);
    const bool breather = number % BreatherEvery == 0;
    return std::max(0.0, p - (breather ? 0.3 : 0.0));
}

uint64_t LevelSeed(int number, uint64_t seed) {
    GenRandom mix(seed ^ (0x9e3779b97f4a7c15ull * (static_cast<uint64_t>(number) + 1u)));
    return mix.Next();
}

std::string Signature(const RoadPlan& plan) {
    std::string text;
    for (size_t i = 0; i < plan.stretches.size(); ++i) {
        text += std::to_string(static_cast<int>(plan.stretches[i].length));
        if (i < plan.corners.size()) {
            const Corner& c = plan.corners[i];
            text += c.isLeft ? (c.angle == 45.0 ? "l" : "L") : (c.angle == 45.0 ? "r" : "R");
        }
    }
    return text;
}
} // namespace

nlohmann::json Generate(int number, uint64_t seed, Summary* summary) {
    GenRandom random(LevelSeed(number, seed));
    const double p = Progress(number);
    const int themeIndex =
        (std::max(number - FirstGeneratedNumber, 0) / ThemeLevels) % static_cast<int>(std::size(Themes));
    const Theme& theme = Themes[themeIndex];

    // More taps and a narrower road are what make a level harder: each tap is one more chance to miss.
    RoadRecipe recipe;
    recipe.corners = std::clamp(4 + static_cast<int>(std::floor(3.0 * p + 0.6 * random.Unit())), 4, 7);
    recipe.width = (28.0 - std::round(3.0 * p) + random.Int(0, 1)) / 4.0; // 7-7.25 down to 6.25-6.5
    recipe.chance45 = theme.chance45;
    recipe.chanceShort = theme.chanceShort * (0.4 + 0.6 * p);
    // Under 35 units the crowd has not settled from one drift when the next marker comes: narrow windows.
    recipe.minStretch = 35.0;
    recipe.maxStretch = 44.0 - 6.0 * p;
    const RoadPlan plan = PlanRoad(recipe, random);

    ItemMix mix;
    mix.difficulty = p;
    mix.lanes = theme.lanes * 0.7;
    mix.blocks = theme.blocks * (0.4 + 0.5 * p);
    mix.sliding = p > 0.5 ? theme.sliding : 0.0;
    mix.spinners = p > 0.3 ? theme.spinners : 0.0;
    mix.bonus = std::min(1.0, theme.bonus + 0.25 * p);
    // The crowd the gates aim for at the finish: about 40 at first, past 100 from level 40 on.
    mix.targetCrowd = std::min(40.0 + 3.5 * (number - FirstGeneratedNumber), 170.0);

    LevelBuilder builder(plan, random);
    builder.AddRoad("Level" + std::to_string(number));
    builder.AddMarkers();
    builder.AddItems(mix);
    builder.AddDecorations();
    if (summary) {
        *summary = builder.Counts();
        summary->theme = theme.name;
        summary->signature = Signature(plan);
    }
    return builder.Take();
}

std::string GenerateText(int number, uint64_t seed) {
    return Generate(number, seed).dump(1) + "\n";
}

} // namespace LevelGen
