#pragma once
#include <cstdint>
#include <vector>

// The generator's own random source: SplitMix64, with conversions written out here, so a level comes out
// the same with every compiler and standard library.
class GenRandom {
public:
    explicit GenRandom(uint64_t seed) : _state(seed) {}
    uint64_t Next();
    double Unit();             // [0, 1)
    int Int(int min, int max); // [min, max], both included
    bool Chance(double p) { return Unit() < p; }

private:
    uint64_t _state;
};

// A point on the ground plane (x, z).
struct Ground2 {
    double x = 0.0, z = 0.0;
};

// One straight stretch of road; headings are degrees of turn from +z towards +x.
struct Stretch {
    Ground2 start;
    double heading = 0.0;
    double length = 0.0;
    Ground2 At(double s, double lateral = 0.0) const; // s along it, lateral to its right
    Ground2 End() const { return At(length); }
};

// A corner between stretch `index` and the next, and the marker that asks for its tap.
struct Corner {
    int index = 0;
    double angle = 90.0; // 45 or 90
    bool isLeft = false;
    double markerBefore = 16.0; // the marker's trigger stands this far before the corner
    double previousAngle = 0.0; // the corner before it (0: none, the crowd comes straight from the start)
};

struct RoadPlan {
    std::vector<Stretch> stretches;
    std::vector<Corner> corners;
    double width = 7.0;
    double Length() const;
    // The shortest distance from a point to the road's centre line.
    double DistanceToRoad(Ground2 p) const;
};

// What shapes a level's road, from its difficulty.
struct RoadRecipe {
    int corners = 4; // 90-degree corners, or two 45-degree ones for each
    double width = 7.0;
    double chance45 = 0.2;    // a corner turns by 45 degrees
    double chanceShort = 0.1; // a stretch between two opposite 90-degree corners is short
    double maxLength = 440.0; // the whole road, so a level stays under 40 s
    double minStretch = 32.0; // normal stretches between corners
    double maxStretch = 42.0;
};

RoadPlan PlanRoad(const RoadRecipe& recipe, GenRandom& random);
