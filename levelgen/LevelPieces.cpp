#include "levelgen/LevelPieces.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {
constexpr double PointSpacing = 5.0;    // road control points, as the hand-made levels have them
constexpr double GateWidth = 3.0;       // the gate template's width at scale 1
constexpr double DecorationStep = 8.0;  // one decoration a side per this much road
constexpr double DecorationClear = 3.0; // kept clear of any road's edge

double R3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r; // no "-0.0" in the text
}

json Vec(double x, double y, double z) {
    return json::array({R3(x), R3(y), R3(z)});
}

// Where the middle of the tap window lies past a marker's trigger, and half the window, in road units: the
// means the level check measured over generated levels 21-60 for each kind of corner (the crowd comes
// into a corner straight, out of a 45-degree one or out of a 90-degree one; on the short stretch of a
// double corner it is still drifting from the first corner, so its window starts near the trigger).
struct ArrowSpot {
    double ahead, halfWindow;
};
ArrowSpot ArrowFor(const Corner& c) {
    const bool fromStart = c.previousAngle == 0.0, from45 = c.previousAngle == 45.0;
    if (c.angle == 45.0)
        return fromStart ? ArrowSpot{4.5, 4.6} : from45 ? ArrowSpot{3.5, 6.4} : ArrowSpot{4.8, 7.5};
    if (c.markerBefore <= 12.0) return {1.6, 4.6};
    return fromStart ? ArrowSpot{6.7, 3.3} : from45 ? ArrowSpot{6.6, 4.9} : ArrowSpot{6.6, 5.1};
}
} // namespace

json& LevelBuilder::Group(const char* name) {
    for (json& child : _root["children"])
        if (child["name"] == name) return child["children"];
    _root["children"].push_back({{"name", name}, {"children", json::array()}});
    return _root["children"].back()["children"];
}

void LevelBuilder::AddRoad(const std::string& name) {
    _root = {{"name", name},
             {"components", json::array({{{"type", "Level"}, {"_combineSplines", "Road"}}})},
             {"children", json::array()}};
    json points = json::array();
    for (size_t i = 0; i < _plan.stretches.size(); ++i) {
        const Stretch& s = _plan.stretches[i];
        const int steps = std::max(1, static_cast<int>(std::lround(s.length / PointSpacing)));
        // Each stretch starts where the previous ended: its first point is the previous one's last.
        for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
            const Ground2 p = s.At(s.length * k / steps);
            points.push_back({{"position", Vec(p.x, 0.0, p.z)}, {"up", json::array({0, 1, 0})}});
        }
    }
    _root["children"].push_back(
        {{"name", "Road"},
         {"layer", "Road"},
         {"components",
          json::array({{{"type", "CombineSplines"}, {"_splinePaths", json::array()}, {"_splinePath", "Road"}},
                       {{"type", "SplinePath"}, {"_isLinear", true}, {"_controlPoints", points}},
                       {{"type", "MeshFilter"}},
                       {{"type", "MeshRenderer"}, {"_materials", json::array({"Road"})}},
                       {{"type", "MeshCollider"}, {"_material", {{"friction", 0.6}, {"bounciness", 0}}}},
                       {{"type", "RoadStrip"}, {"_splinePath", "Road"}, {"_width", R3(_plan.width)}}})}});
    _counts.width = static_cast<float>(_plan.width);
    _counts.length = static_cast<float>(_plan.Length());
}

void LevelBuilder::AddMarkers() {
    json& markers = Group("Markers");
    for (const Corner& c : _plan.corners) {
        const Stretch& s = _plan.stretches[static_cast<size_t>(c.index)];
        const Ground2 p = s.At(s.length - c.markerBefore);
        const ArrowSpot spot = ArrowFor(c);
        markers.push_back(
            {{"prefab", "prefabs/marker.json"},
             {"name", "Marker" + std::to_string(c.index)},
             {"transform", {{"position", Vec(p.x, 0.0, p.z)}, {"rotation", Vec(0, s.heading, 0)}}},
             {"components", json::array({{{"type", "ChangeDirectionInfoProvider"},
                                          {"changeDirectionData",
                                           {{"angle", static_cast<int>(c.angle)}, {"isLeft", c.isLeft}}}},
                                         {{"type", "MarkerArrow"},
                                          {"_arrowAhead", spot.ahead},
                                          {"_windowBefore", spot.halfWindow},
                                          {"_windowAfter", spot.halfWindow}}})}});
        ++_counts.corners;
        if (c.angle == 45.0) ++_counts.corners45;
    }
    for (size_t i = 1; i + 1 < _plan.stretches.size(); ++i)
        if (_plan.stretches[i].length < 30.0) ++_counts.shortStretches;
}

void LevelBuilder::Place(const std::string& prefab, const Stretch& s, double along, double lateral, double y,
                         json components, double scaleX) {
    const Ground2 p = s.At(along, lateral);
    json transform = {{"position", Vec(p.x, y, p.z)}, {"rotation", Vec(0, s.heading, 0)}};
    if (scaleX > 0.0) transform["scale"] = Vec(scaleX, 1, 1);
    json entry = {{"prefab", prefab}, {"transform", transform}};
    if (!components.is_null()) entry["components"] = std::move(components);
    Group("Items").push_back(std::move(entry));
}

void LevelBuilder::AddGate(const ItemMix& mix, const Stretch& s, double along, int gatesLeft,
                           bool lastStretch) {
    const double w = _plan.width;
    // How much each of the gates left must grow the crowd to reach the target.
    const double need =
        std::pow(std::max(mix.targetCrowd / std::max(_crowd, 1.0), 1.0), 1.0 / std::max(gatesLeft, 1));
    // "x3" and "+N" only after the last corner: a crowd much bigger than the hand-made levels' spills
    // over the edges in the corners, and which runners come through is then chance.
    const bool bonus = lastStretch && need > 1.6 && _random.Chance(mix.bonus);
    // The bigger gates cover the whole road, so the crowd the level is made for gets them.
    const bool lane = !bonus && _random.Chance(mix.lanes);
    const double lateral = lane ? (_random.Chance(0.5) ? -w / 4.0 : w / 4.0) : 0.0;
    const double scale = (lane ? w / 2.0 : w) * 0.9375 / GateWidth;
    ++_counts.gates;
    // Early on "+N" (a crowd too small to gain much from "x3"), later more often "x3".
    if (bonus && _random.Chance(_crowd < 25.0 ? 0.7 : 0.35)) {
        // "+N": a fixed number of runners, a quarter of the crowd the level aims for.
        const int add = std::clamp(static_cast<int>(std::lround(mix.targetCrowd * 0.25 / 5.0)) * 5, 10, 40);
        Place("prefabs/gate_plus.json", s, along, lateral, 0.5,
              json::array({{{"type", "GateKind"}, {"_plus", add}}}), scale);
        _crowd += add * 0.8;
        ++_counts.bonusGates;
        _afterPlusGate = true;
    } else if (bonus) {
        _afterPlusGate = false;
        Place("prefabs/gate_x3.json", s, along, lateral, 0.5, nullptr, scale);
        _crowd *= 2.0;
        ++_counts.bonusGates;
    } else {
        _afterPlusGate = false;
        Place("prefabs/gate.json", s, along, lateral, 0.5, nullptr, scale);
        _crowd *= lane ? 1.25 : 1.5;
    }
    // Beside a lane gate, a block in the other lane (only once the levels have got going).
    if (lane && mix.difficulty > 0.6 && _random.Chance(mix.blocks)) {
        Place("prefabs/obstacle.json", s, along, -lateral, 0.0);
        ++_counts.blocks;
        _crowd = std::max(1.0, _crowd - 1.0);
    }
}

void LevelBuilder::AddHazard(const ItemMix& mix, const Stretch& s, double along, bool lastStretch) {
    const double w = _plan.width;
    const double side = _random.Chance(0.5) ? -1.0 : 1.0;
    // One spinning bar a level at most, for a crowd big enough that its sweep thins rather than ends it;
    // its arm leaves two units free at each edge, so part of the crowd comes by whenever it arrives (where
    // the bar stands as the crowd comes depends on the taps' timing).
    // Only right after a "+N" gate: the bar and a block after it were measured to end a crowd of a dozen
    // for taps a frame off the autoplayer's, and "+N" makes the crowd that meets the bar big whatever came
    // before.
    const bool spinner =
        lastStretch && _counts.spinners == 0 && _crowd >= 20.0 && _random.Chance(mix.spinners);
    if (spinner && _afterPlusGate) {
        Place("prefabs/spinner.json", s, along, 0.0, 0.0,
              json::array({{{"type", "SpinningBar"},
                            {"_armLength", R3(std::max(1.0, w / 2.0 - 2.0))},
                            {"_period", 3.0 + 0.5 * _random.Int(0, 2)},
                            {"_phase", 0.25 * _random.Int(0, 3)}}}));
        ++_counts.spinners;
    } else if (lastStretch && _random.Chance(mix.sliding)) {
        Place("prefabs/sliding_block.json", s, along, 0.0, 0.0,
              json::array({{{"type", "SlidingObstacle"},
                            {"_amplitude", R3(w / 2.0 - 1.15)},
                            {"_period", 2.4},
                            {"_phase", 0.25 * _random.Int(0, 3)}}}));
        ++_counts.blocks;
    } else if (_random.Chance(0.5)) {
        Place("prefabs/static_obstacle.json", s, along, side * (w / 2.0 - 1.3), 0.0);
        ++_counts.blocks;
    } else {
        Place("prefabs/obstacle.json", s, along, side * (w / 2.0 - 1.7), 0.0);
        ++_counts.blocks;
    }
    _crowd = std::max(1.0, _crowd - 1.5);
    _afterPlusGate = false;
}

void LevelBuilder::AddItems(const ItemMix& mix) {
    const auto& stretches = _plan.stretches;
    const Stretch& first = stretches.front();
    // Four figures on the first stretch, as in every hand-made level.
    for (const auto& [along, lateral] : {std::pair{4.0, 0.0}, {10.0, 0.5}, {16.0, -0.5}, {22.0, 0.0}})
        Place("prefabs/figure.json", first, along, lateral, 0.5);
    _crowd = 5.0;

    // One spot on each stretch between corners that is long enough, several on the last one.
    struct Spot {
        size_t stretch;
        double along;
    };
    std::vector<Spot> spots;
    for (size_t i = 1; i + 1 < stretches.size(); ++i) {
        const double markerAt = stretches[i].length - _plan.corners[i].markerBefore;
        // Just before the next marker, as in the hand-made levels: the crowd is out of the last turn.
        if (markerAt - 4.0 >= 10.0) spots.push_back({i, markerAt - 4.0});
    }
    const size_t last = stretches.size() - 1;
    // Five spots at most there (a gate, two hazards, two gates): three hazards in a row on a narrow road
    // were measured to end the whole crowd for taps a frame or two off the autoplayer's.
    const double lastSpot = std::min(stretches[last].length - 22.0, 12.0 + 4 * 18.0);
    for (double along = 12.0; along <= lastSpot; along += 18.0)
        spots.push_back({last, along});

    int gatesLeft = 0;
    std::vector<bool> isGate;
    size_t lastFirst = spots.size();
    for (size_t k = 0; k < spots.size(); ++k)
        if (spots[k].stretch == last) lastFirst = std::min(lastFirst, k);
    for (size_t k = 0; k < spots.size(); ++k) {
        // Between corners mostly gates. On the last stretch a gate, then the hazards, then two gates, so the
        // crowd grows big after the hazards and close to the finish.
        // The first spot is a gate: a block in front of the five runners of the start can end the level
        // for most taps of the first corner (measured: windows of 17 frames).
        const bool drawn = spots[k].stretch != last && !_random.Chance(mix.blocks * 0.5);
        const bool gate =
            spots[k].stretch == last ? (k == lastFirst || k + 2 >= spots.size()) : (k == 0 || drawn);
        isGate.push_back(gate);
        gatesLeft += gate ? 1 : 0;
    }
    for (size_t k = 0; k < spots.size(); ++k) {
        const Stretch& s = stretches[spots[k].stretch];
        if (isGate[k])
            AddGate(mix, s, spots[k].along, gatesLeft--, spots[k].stretch == last);
        else
            AddHazard(mix, s, spots[k].along, spots[k].stretch == last);
        // Corners passed on the way to the next spot lose a few runners off the outside.
        const size_t next = k + 1 < spots.size() ? spots[k + 1].stretch : stretches.size();
        for (size_t c = spots[k].stretch; c < next && c < _plan.corners.size(); ++c)
            _crowd *= 0.85;
    }
}

void LevelBuilder::AddDecorations() {
    json& decorations = Group("Decorations");
    for (const Stretch& s : _plan.stretches) {
        for (double along = 4.0; along < s.length - 2.0; along += DecorationStep) {
            for (double side : {-1.0, 1.0}) {
                if (!_random.Chance(0.8)) continue;
                const double lateral = side * (6.5 + 12.0 * _random.Unit());
                const bool rock = _random.Chance(1.0 / 3.0);
                const Ground2 p = s.At(along, lateral);
                // Never on a road: where the road comes back near itself, the other stretch keeps clear.
                if (_plan.DistanceToRoad(p) < _plan.width / 2.0 + DecorationClear) continue;
                decorations.push_back({{"prefab", rock ? "prefabs/rock.json" : "prefabs/tree.json"},
                                       {"transform",
                                        {{"position", Vec(p.x, -2.5, p.z)},
                                         {"rotation", Vec(0, s.heading + 90.0 * _random.Int(0, 3), 0)}}}});
            }
        }
    }
}
