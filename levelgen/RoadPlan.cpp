#include "levelgen/RoadPlan.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr double FirstStretch = 45.0; // from the start to the first corner, as the hand-made levels have it
constexpr double StartZ = -6.0;
constexpr double MarkerLead = 16.0; // a marker's usual distance before its corner
// A stretch between the two corners of a double corner: its marker stands 10 before the second. Shorter
// ones (8 before) were measured to leave windows of 14-27 frames, cut short by the marker itself.
constexpr double ShortStretch = 26.0;
constexpr int MaxCorners = 8;       // with stretches of 35 and the longest last stretch, 420 units
constexpr double MinFinal = 100.0;  // the last stretch, with the finish at its end
constexpr double MaxFinal = 130.0;
} // namespace

uint64_t GenRandom::Next() {
    uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double GenRandom::Unit() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int GenRandom::Int(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(max - min) + 1u;
    return min + static_cast<int>(Next() % span);
}

Ground2 Stretch::At(double s, double lateral) const {
    const double h = heading * DegreesToRadians;
    const double fx = std::sin(h), fz = std::cos(h);
    // The right of a heading is the forward turned by +90 degrees.
    return {start.x + fx * s + fz * lateral, start.z + fz * s - fx * lateral};
}

double RoadPlan::Length() const {
    double total = 0.0;
    for (const Stretch& s : stretches)
        total += s.length;
    return total;
}

double RoadPlan::DistanceToRoad(Ground2 p) const {
    double best = 1e30;
    for (const Stretch& s : stretches) {
        const Ground2 a = s.start, b = s.End();
        const double dx = b.x - a.x, dz = b.z - a.z;
        const double len2 = dx * dx + dz * dz;
        double u = len2 > 0.0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0;
        u = std::clamp(u, 0.0, 1.0);
        const double ex = a.x + u * dx - p.x, ez = a.z + u * dz - p.z;
        best = std::min(best, std::sqrt(ex * ex + ez * ez));
    }
    return best;
}

RoadPlan PlanRoad(const RoadRecipe& recipe, GenRandom& random) {
    RoadPlan plan;
    plan.width = recipe.width;
    // The turns first: headings stay within 90 degrees of the start's, so the road never runs back
    // towards itself. A 45-degree corner counts as half a corner: its window is nearly twice as wide.
    double heading = 0.0, counted = 0.0;
    std::vector<Corner> turns;
    for (int i = 0; counted < std::max(1, recipe.corners) && i < MaxCorners; ++i) {
        Corner c;
        c.index = i;
        // A 45-degree corner straight after another keeps its distance; zigzags come from pairs.
        c.angle = random.Chance(recipe.chance45) ? 45.0 : 90.0;
        const bool rightFits = heading + c.angle <= 90.0;
        const bool leftFits = heading - c.angle >= -90.0;
        if (rightFits && leftFits)
            c.isLeft = random.Chance(0.5);
        else
            c.isLeft = !rightFits;
        heading += c.isLeft ? -c.angle : c.angle;
        counted += c.angle == 45.0 ? 0.5 : 1.0;
        turns.push_back(c);
    }
    const int corners = static_cast<int>(turns.size());
    // Then the stretches, within the length budget.
    const double final = random.Int(static_cast<int>(MinFinal), static_cast<int>(MaxFinal));
    const double budget = recipe.maxLength - FirstStretch - final;
    const double perStretch = corners > 1 ? budget / (corners - 1) : recipe.maxStretch;
    const double maxStretch = std::max(recipe.minStretch, std::min(recipe.maxStretch, perStretch));
    std::vector<double> lengths{FirstStretch};
    for (int i = 1; i < corners; ++i) {
        const Corner& before = turns[static_cast<size_t>(i - 1)];
        const Corner& after = turns[static_cast<size_t>(i)];
        // Short only between two 90-degree corners that turn opposite ways (a double corner).
        const bool canShort = before.angle == 90.0 && after.angle == 90.0 && before.isLeft != after.isLeft;
        if (canShort && random.Chance(recipe.chanceShort))
            lengths.push_back(ShortStretch);
        else
            lengths.push_back(random.Int(static_cast<int>(recipe.minStretch), static_cast<int>(maxStretch)));
    }
    lengths.push_back(final);

    Ground2 at{0.0, StartZ};
    heading = 0.0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        Stretch s{at, heading, lengths[i]};
        plan.stretches.push_back(s);
        at = s.End();
        if (i < turns.size()) heading += turns[i].isLeft ? -turns[i].angle : turns[i].angle;
    }
    for (Corner& c : turns) {
        const double before = plan.stretches[static_cast<size_t>(c.index)].length;
        c.markerBefore = c.index == 0 ? MarkerLead : std::min(MarkerLead, before - MarkerLead);
        c.previousAngle = c.index == 0 ? 0.0 : turns[static_cast<size_t>(c.index - 1)].angle;
    }
    plan.corners = turns;
    return plan;
}
