#pragma once
#include <cstdint>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/spline/ControlPoint.h"
#include "platform/spline/PathSample.h"

// Cached: from the arc-length sample table, interpolated. Calculate: the exact curve at the table's
// curve parameter for that percent.
enum class EvaluateMode { Cached, Calculate };

// A path through control points: a centripetal Catmull-Rom curve (or straight segments) in world space.
// Points are kept in the object's local space, so the path moves with its object. A table of samples
// spaced along the curve, with their arc-length percents, is rebuilt whenever the points, the settings or
// the object's world placement have changed.
class SplinePath : public Component {
    WR_COMPONENT(SplinePath)

public:
    // Control points in world space (the object's transform applied).
    std::vector<ControlPoint> GetPoints() const;
    void SetPoints(const std::vector<ControlPoint>& worldPoints);
    const std::vector<ControlPoint>& LocalPoints() const { return _controlPoints; }
    void SetLocalPoints(std::vector<ControlPoint> points) { _controlPoints = std::move(points); }
    size_t PointCount() const { return _controlPoints.size(); }

    bool IsLinear() const { return _isLinear; }
    void SetLinear(bool linear) { _isLinear = linear; }
    int SamplesPerSegment() const { return _samplesPerSegment; }
    void SetSamplesPerSegment(int samples) { _samplesPerSegment = samples; }

    // The path at a percent (clamped to 0..1). A path without points reads as the object's own placement.
    PathSample Evaluate(double percent, EvaluateMode mode = EvaluateMode::Cached) const;
    void Evaluate(double percent, PathSample& out, EvaluateMode mode = EvaluateMode::Cached) const;

    // The point of the path between two percents nearest to `point`, with its percent. The nearest point of
    // the sample table is found first; `subdivisions` halving steps then refine it on the exact curve.
    void Project(const glm::vec3& point, PathSample& out, double from = 0.0, double to = 1.0,
                 EvaluateMode mode = EvaluateMode::Cached, int subdivisions = 4) const;
    PathSample Project(const glm::vec3& point, double from = 0.0, double to = 1.0,
                       EvaluateMode mode = EvaluateMode::Cached, int subdivisions = 4) const;

    // Arc length of the stretch between two percents, in world units.
    float CalculateLength(double from = 0.0, double to = 1.0) const;
    // The percent at which the path passes control point `index`.
    double PointPercent(size_t index) const;

private:
    std::vector<ControlPoint> _controlPoints; // local space
    bool _isLinear = false;
    int _samplesPerSegment = 10;
    static constexpr int MaxSamplesPerSegment = 1000;

    struct Table {
        std::vector<glm::vec3> position, forward, up;
        std::vector<double> percent, parameter; // parameter: segment index + fraction within it
        double length = 0.0;
        std::vector<ControlPoint> builtFrom; // local points the table was made from
        std::vector<ControlPoint> world;     // the same points in world space
        uint64_t transformVersion = 0;
        bool linear = false;
        int samplesPerSegment = 0;
        bool built = false;
    };

    const Table& Samples() const;
    void Rebuild() const;
    int Rate() const { return _samplesPerSegment < 1 ? 1 : _samplesPerSegment; }
    glm::vec3 CurvePoint(double parameter) const;
    glm::vec3 CurveForward(double parameter) const;
    glm::vec3 CurveUp(double parameter) const;
    void FromTable(double percent, PathSample& out, EvaluateMode mode) const;
    void FillOwnPlacement(double percent, PathSample& out) const;

    mutable Table _table;
};
