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

// 0 at the first generated level, rising to MaxDifficulty over forty levels and staying there: the level
// check measured that beyond about 0.33 (seven or eight corners on a road under 6 units) windows narrow to a
// few frames and taps at the arrows lose, so harder levels would not be fair.
constexpr double MaxDifficulty = 0.32;
double Difficulty(int number) {
    const double n = static_cast<double>(std::max(number - FirstGeneratedNumber, 0));
    const double t = std::min(n / 40.0, 1.0) * MaxDifficulty;
    const bool breather = number % BreatherEvery == 0;
    return std::max(0.0, t - (breather ? 0.12 : 0.0));
}

uint64_t LevelSeed(int number, uint64_t seed) {
    GenRandom mix(seed ^ (0x9e3779b97f4a7c15ull * static_cast<uint64_t>(number + 1)));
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
    const double t = Difficulty(number);
    const int themeIndex =
        (std::max(number - FirstGeneratedNumber, 0) / ThemeLevels) % static_cast<int>(std::size(Themes));
    const Theme& theme = Themes[themeIndex];

    RoadRecipe recipe;
    recipe.corners = std::clamp(4 + static_cast<int>(std::floor(t * 4.0 + random.Unit())), 3, 8);
    recipe.width = std::round((7.0 - 1.25 * std::min(t, 1.2) + 0.25 * random.Int(0, 1)) * 4.0) / 4.0;
    recipe.chance45 = theme.chance45;
    recipe.chanceShort = theme.chanceShort * std::min(1.0, 0.4 + t);
    // Under 35 units the crowd has not settled from one drift when the next marker comes: narrow windows.
    recipe.minStretch = 35.0;
    recipe.maxStretch = 44.0 - 6.0 * std::min(t, 1.0);
    const RoadPlan plan = PlanRoad(recipe, random);

    ItemMix mix;
    mix.difficulty = t;
    mix.lanes = theme.lanes * 0.7;
    mix.blocks = theme.blocks * (0.4 + t);
    mix.sliding = t > 0.25 ? theme.sliding : 0.0;
    mix.spinners = t > 0.15 ? theme.spinners : 0.0;
    mix.bonus = std::min(1.0, theme.bonus + 0.5 * t);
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
