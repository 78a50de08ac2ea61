#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "levelgen/LevelGenerator.h"
#include "levelgen/RoadPlan.h"

// How a level's items are mixed.
struct ItemMix {
    double difficulty = 0.0;
    double lanes = 0.3;    // a gate covers one lane
    double blocks = 0.4;   // a stretch gets a block instead of a gate, or one beside a lane gate
    double sliding = 0.0;  // a hazard on the last stretch is a sliding block
    double spinners = 0.0; // ... or a spinning bar
    double bonus = 0.3;    // a gate that grows the crowd faster may be "x3" or "+N"
    double targetCrowd = 30.0;
};

// Writes a planned road and its markers, items and decorations as a level template.
class LevelBuilder {
public:
    LevelBuilder(const RoadPlan& plan, GenRandom& random) : _plan(plan), _random(random) {}

    void AddRoad(const std::string& name);
    void AddMarkers();
    void AddItems(const ItemMix& mix);
    void AddDecorations();
    const LevelGen::Summary& Counts() const { return _counts; }
    nlohmann::json Take() { return std::move(_root); }

private:
    nlohmann::json& Group(const char* name);
    void Place(const std::string& prefab, const Stretch& s, double along, double lateral, double y,
               nlohmann::json components = nullptr, double scaleX = 0.0);
    void AddGate(const ItemMix& mix, const Stretch& s, double along, int gatesLeft, bool lastStretch);
    void AddHazard(const ItemMix& mix, const Stretch& s, double along, bool lastStretch);

    const RoadPlan& _plan;
    GenRandom& _random;
    nlohmann::json _root;
    LevelGen::Summary _counts;
    double _crowd = 5.0; // the crowd the generator expects at this point of the road
    bool _afterPlusGate = false; // the last item placed is a "+N" gate
};
