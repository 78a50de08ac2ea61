/*
 * Turns control points kept in local space into a world-space curve that can be read by arc-length
 * percent. Queries go through Samples(), which compares the cached table with the current points,
 * settings and transform version and calls Rebuild() when they differ. The Curve helpers and
 * FromTable() read _table directly, so Samples() must have run first and the path must have at
 * least one point. Because the cache is mutable, a const query may rewrite it. Evaluate() looks a
 * percent up in the table, and Project() searches the same table for the nearest place, then hands
 * its percent back to Evaluate().
 */
#include "platform/spline/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "core/Maths.h"
#include "platform/scene/GameObject.h"

WR_REGISTER_COMPONENT(SplinePath) {
    type.Field("_controlPoints", &SplinePath::_controlPoints);
    type.Field("_isLinear", &SplinePath::_isLinear);
    type.Field("_samplesPerSegment", &SplinePath::_samplesPerSegment);
    // Values set from code do not pass through this check; for those, Rate() raises anything below
    // 1 to 1.
    type.Check([](const SplinePath& path) -> std::string {
        // The sample table holds this many entries per segment: bound it before it is allocated.
        if (path._samplesPerSegment < 1 || path._samplesPerSegment > MaxSamplesPerSegment)
            return "_samplesPerSegment must be from 1 to " + std::to_string(MaxSamplesPerSegment);
        return "";
    });
}

namespace {
// Smallest knot spacing of the centripetal parameterisation, so coincident points cannot divide by zero.
constexpr float MinKnot = 1e-4f;

// Gives a at t = ta and b at t = tb, and extrapolates outside that range, which the pyramid below
// relies on. ta and tb must differ.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float ta, float tb, float t) {
    return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

// Centripetal Catmull-Rom between p1 and p2 (Barry and Goldman's pyramid); t in 0..1.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float t) {
    // A segment between equal points stands still; without this, the neighbours would pull the
    // curve out and back between them.
    if (p1 == p2) return p1;
    const float t0 = 0.0f;
    // The square root of the distance is what makes the spacing centripetal: points 4 units apart
    // get knots 2 apart.
    const float t1 = t0 + std::max(std::sqrt(glm::length(p1 - p0)), MinKnot);
    const float t2 = t1 + std::max(std::sqrt(glm::length(p2 - p1)), MinKnot);
    const float t3 = t2 + std::max(std::sqrt(glm::length(p3 - p2)), MinKnot);
    // Maps t onto the middle knot interval, so t = 0 gives p1 and t = 1 gives p2.
    const float u = t1 + (t2 - t1) * t;
    const glm::vec3 a1 = Mix(p0, p1, t0, t1, u);
    const glm::vec3 a2 = Mix(p1, p2, t1, t2, u);
    const glm::vec3 a3 = Mix(p2, p3, t2, t3, u);
    const glm::vec3 b1 = Mix(a1, a2, t0, t2, u);
    const glm::vec3 b2 = Mix(a2, a3, t1, t3, u);
    return Mix(b1, b2, t1, t2, u);
}

// Removes the part of up that lies along forward, which must have unit length. If nothing is left
// because the two are parallel, world up is returned instead.
glm::vec3 Perpendicular(const glm::vec3& up, const glm::vec3& forward) {
    const glm::vec3 u = Maths::Normalize(up - forward * glm::dot(up, forward));
    return u == glm::vec3(0.0f) ? glm::vec3(0, 1, 0) : u;
}
} // namespace

// Returns a copy of the world-space points kept with the table, so the call may trigger a rebuild.
std::vector<ControlPoint> SplinePath::GetPoints() const {
    return Samples().world;
}

// Applies the inverse of the conversion in Rebuild(). The up vectors are only rotated, so the
// object's scale does not tilt them. The table needs no explicit reset, since Samples() notices
// the changed points.
void SplinePath::SetPoints(const std::vector<ControlPoint>& worldPoints) {
    const Transform& t = GetTransform();
    _controlPoints.clear();
    _controlPoints.reserve(worldPoints.size());
    for (const ControlPoint& p : worldPoints)
        _controlPoints.push_back(
            {t.InverseTransformPoint(p.position), Maths::Normalize(t.InverseTransformDirection(p.up))});
}

// Comparing the inputs themselves means that no setter has to mark the table stale. The price is a
// comparison of the control points on each query when the cheaper checks match. The reference t
// and the returned table are the same object, so the caller sees the rebuilt data.
const SplinePath::Table& SplinePath::Samples() const {
    const Table& t = _table;
    if (!t.built || t.transformVersion != GetTransform().Version() || t.linear != _isLinear ||
        t.samplesPerSegment != Rate() || t.builtFrom != _controlPoints)
        Rebuild();
    return _table;
}

// Records the inputs first, then fills world, and only then samples, because the Curve helpers
// read _table.world.
void SplinePath::Rebuild() const {
    Table& t = _table;
    const Transform& transform = GetTransform();
    t.builtFrom = _controlPoints;
    t.transformVersion = transform.Version();
    t.linear = _isLinear;
    t.samplesPerSegment = Rate();
    t.built = true;
    t.world.clear();
    for (const ControlPoint& p : _controlPoints)
        t.world.push_back(
            {transform.TransformPoint(p.position), Maths::Normalize(transform.TransformDirection(p.up))});

    // Cleared before the early return, so that a path that has lost its points leaves no old
    // samples; Evaluate() tests for the empty position list.
    t.position.clear();
    t.forward.clear();
    t.up.clear();
    t.percent.clear();
    t.parameter.clear();
    t.length = 0.0;
    const size_t n = t.world.size();
    if (n == 0) return;

    const int rate = Rate();
    // Segments share their end samples, hence the single extra one: 4 points at rate 10 give 3 *
    // 10 + 1 = 31 samples. Control point i therefore sits at sample i * rate, which PointPercent()
    // uses.
    const size_t count = n == 1 ? 1 : (n - 1) * rate + 1;
    std::vector<double> distance(count, 0.0);
    for (size_t k = 0; k < count; ++k) {
        // The whole part is the segment and the rest the place within it: sample 25 at rate 10 is
        // 2.5, halfway along segment 2.
        const double parameter = static_cast<double>(k) / rate;
        t.parameter.push_back(parameter);
        t.position.push_back(CurvePoint(parameter));
        t.forward.push_back(CurveForward(parameter));
        // Length is summed over the chords between samples, so a higher rate follows a bend more
        // closely.
        if (k > 0) distance[k] = distance[k - 1] + glm::length(t.position[k] - t.position[k - 1]);
    }
    // Where the curve stands still its tangent is undefined: borrow the neighbour's heading.
    for (size_t k = 1; k < count; ++k)
        if (t.forward[k] == glm::vec3(0.0f)) t.forward[k] = t.forward[k - 1];
    // After the forward pass only a run of zeros at the start can remain, and this pass fills it
    // from the first real heading. Testing before decrementing keeps the unsigned index from
    // wrapping.
    for (size_t k = count - 1; k-- > 0;)
        if (t.forward[k] == glm::vec3(0.0f)) t.forward[k] = t.forward[k + 1];
    for (size_t k = 0; k < count; ++k) {
        // Still zero only when no sample had a heading, as with a single point or when the points
        // coincide.
        if (t.forward[k] == glm::vec3(0.0f)) t.forward[k] = transform.Forward();
        t.up.push_back(Perpendicular(CurveUp(t.parameter[k]), t.forward[k]));
    }
    t.length = distance.back();
    // A path of zero length spreads its percents evenly by sample index, which avoids dividing by
    // zero.
    for (size_t k = 0; k < count; ++k)
        t.percent.push_back(t.length > 0.0 ? distance[k] / t.length
                            : count > 1    ? static_cast<double>(k) / (count - 1)
                                           : 0.0);
    t.percent.back() = 1.0;
}

// The segment index is capped at n - 2, so the last point is read as the end of the last segment:
// with 4 points, parameter 3.0 gives i = 2 and f = 1, while 2.25 gives i = 2 and f = 0.25.
glm::vec3 SplinePath::CurvePoint(double parameter) const {
    const auto& w = _table.world;
    const size_t n = w.size();
    if (n == 1) return w[0].position;
    const size_t i = std::min(static_cast<size_t>(std::max(parameter, 0.0)), n - 2);
    const float f = static_cast<float>(std::clamp(parameter - static_cast<double>(i), 0.0, 1.0));
    const glm::vec3& p1 = w[i].position;
    const glm::vec3& p2 = w[i + 1].position;
    if (_isLinear) return p1 + (p2 - p1) * f;
    // Beyond the ends the curve continues straight, mirroring the neighbouring point.
    const glm::vec3 p0 = i > 0 ? w[i - 1].position : 2.0f * p1 - p2;
    const glm::vec3 p3 = i + 2 < n ? w[i + 2].position : 2.0f * p2 - p1;
    return CatmullRom(p0, p1, p2, p3, f);
}

// Takes the direction between two points just before and after the parameter. At the path's ends
// clamping makes the difference one-sided, and at a corner of a linear path it blends both
// segments. The result is zero where the curve stands still, which callers must handle.
glm::vec3 SplinePath::CurveForward(double parameter) const {
    const double last = _table.world.size() > 1 ? static_cast<double>(_table.world.size() - 1) : 0.0;
    const double h = 1e-3;
    const double a = std::clamp(parameter - h, 0.0, last);
    const double b = std::clamp(parameter + h, 0.0, last);
    return Maths::Normalize(CurvePoint(b) - CurvePoint(a));
}

// Blends the neighbouring up vectors without normalizing; callers pass the result through
// Perpendicular().
glm::vec3 SplinePath::CurveUp(double parameter) const {
    const auto& w = _table.world;
    if (w.size() == 1) return w[0].up;
    const size_t i = std::min(static_cast<size_t>(std::max(parameter, 0.0)), w.size() - 2);
    const float f = static_cast<float>(std::clamp(parameter - static_cast<double>(i), 0.0, 1.0));
    return w[i].up + (w[i + 1].up - w[i].up) * f;
}

// Stands in for a path without points; the requested percent is still reported back.
void SplinePath::FillOwnPlacement(double percent, PathSample& out) const {
    const Transform& t = GetTransform();
    out.position = t.Position();
    out.forward = t.Forward();
    out.up = t.Up();
    out.rotation = t.Rotation();
    out.percent = percent;
}

// Needs a current table with at least one sample and a percent already clamped to 0..1.
void SplinePath::FromTable(double percent, PathSample& out, EvaluateMode mode) const {
    const Table& t = _table;
    const size_t count = t.position.size();
    if (count == 1) {
        out.position = t.position[0];
        out.forward = t.forward[0];
        out.up = t.up[0];
    } else {
        // Finds the pair of samples around the percent. With percents 0, 0.2, 0.6 and 1, a percent
        // of 0.5 gives lo = 1, hi = 2 and f = 0.75. The clamp makes percent 1, which has no later
        // sample, use the last pair.
        const size_t hi = std::clamp<size_t>(
            std::upper_bound(t.percent.begin(), t.percent.end(), percent) - t.percent.begin(), 1, count - 1);
        const size_t lo = hi - 1;
        const double span = t.percent[hi] - t.percent[lo];
        // The span is zero at the end of a path whose last samples coincide; f = 0 then avoids 0 /
        // 0.
        const float f =
            span > 0.0 ? static_cast<float>(std::clamp((percent - t.percent[lo]) / span, 0.0, 1.0)) : 0.0f;
        if (mode == EvaluateMode::Calculate) {
            // Within one pair of samples, arc length is treated as even in the parameter, so the
            // exact curve is read at an approximate percent.
            const double parameter = t.parameter[lo] + (t.parameter[hi] - t.parameter[lo]) * f;
            out.position = CurvePoint(parameter);
            out.forward = CurveForward(parameter);
            if (out.forward == glm::vec3(0.0f)) out.forward = t.forward[lo];
            out.up = Perpendicular(CurveUp(parameter), out.forward);
        } else {
            out.position = t.position[lo] + (t.position[hi] - t.position[lo]) * f;
            // Opposite headings can cancel out halfway, in which case the earlier sample's heading
            // is used.
            out.forward = Maths::Normalize(t.forward[lo] + (t.forward[hi] - t.forward[lo]) * f);
            if (out.forward == glm::vec3(0.0f)) out.forward = t.forward[lo];
            out.up = Perpendicular(t.up[lo] + (t.up[hi] - t.up[lo]) * f, out.forward);
        }
    }
    out.rotation = Maths::LookRotation(out.forward, out.up);
    out.percent = percent;
}

void SplinePath::Evaluate(double percent, PathSample& out, EvaluateMode mode) const {
    // std::clamp lets NaN through, so it is mapped to the start separately.
    percent = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
    if (Samples().position.empty()) return FillOwnPlacement(percent, out);
    FromTable(percent, out, mode);
}

PathSample SplinePath::Evaluate(double percent, EvaluateMode mode) const {
    PathSample sample;
    Evaluate(percent, sample, mode);
    return sample;
}

// Works in percents throughout: a reversed range is swapped, the closest place on the polyline is
// found, and in Calculate mode that place is refined before the final Evaluate().
void SplinePath::Project(const glm::vec3& point, PathSample& out, double from, double to, EvaluateMode mode,
                         int subdivisions) const {
    from = std::isnan(from) ? 0.0 : std::clamp(from, 0.0, 1.0);
    to = std::isnan(to) ? 1.0 : std::clamp(to, 0.0, 1.0);
    if (from > to) std::swap(from, to);
    const Table& t = Samples();
    const size_t count = t.position.size();
    if (count < 2) return Evaluate(from, out, mode);

    // Nearest point of the sample polyline within the range.
    size_t k = std::upper_bound(t.percent.begin(), t.percent.end(), from) - t.percent.begin();
    // Steps back to the last sample at or before from, so the search begins in the span containing
    // it.
    k = k == 0 ? 0 : k - 1;
    // Remains the answer if the loop has no span to visit, as when both limits are 1.
    double best = from;
    float bestDistance = INFINITY;
    double bestSpan = 0.0;
    for (; k + 1 < count && t.percent[k] <= to; ++k) {
        const double p0 = t.percent[k], p1 = t.percent[k + 1];
        const double span = p1 - p0;
        // Limits the search to the part of this span inside the range: for a span from 0.2 to 0.6,
        // from = 0.3 gives sMin = 0.25 and to = 0.5 gives sMax = 0.75.
        double sMin = 0.0, sMax = 1.0;
        if (span > 0.0) {
            if (from > p0) sMin = (from - p0) / span;
            if (to < p1) sMax = (to - p0) / span;
        }
        const glm::vec3& a = t.position[k];
        const glm::vec3 ab = t.position[k + 1] - a;
        const float ab2 = glm::dot(ab, ab);
        // The foot of the perpendicular as a fraction of ab: with a at the origin, ab = (4, 0, 0)
        // and point = (1, 2, 0), it is 4 / 16 = 0.25. Coincident samples use their start.
        const double s =
            std::clamp(ab2 > 0.0f ? static_cast<double>(glm::dot(point - a, ab) / ab2) : 0.0, sMin, sMax);
        const glm::vec3 d = a + ab * static_cast<float>(s) - point;
        const float distance = glm::dot(d, d);
        // Squared distances suffice for comparing, and on a tie the earlier place wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = std::clamp(p0 + span * s, from, to);
            bestSpan = span;
        }
    }

    // The polyline is the cached path itself; on the exact curve, narrow in around the polyline's answer.
    if (mode == EvaluateMode::Calculate) {
        PathSample probe;
        Evaluate(best, probe, mode);
        // Measured again on the exact curve, since a distance to the polyline cannot be compared
        // with the candidates below.
        bestDistance = glm::dot(probe.position - point, probe.position - point);
        double window = bestSpan;
        for (int i = 0; i < subdivisions; ++i) {
            // Fixed for the step, so both candidates lie around the same centre even if the first
            // one replaces best.
            const double centre = best;
            for (double candidate : {centre - window / 2.0, centre + window / 2.0}) {
                candidate = std::clamp(candidate, from, to);
                Evaluate(candidate, probe, mode);
                const float distance = glm::dot(probe.position - point, probe.position - point);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate;
                }
            }
            // A span of 0.1 is probed at offsets 0.05, 0.025, 0.0125 and so on, with two
            // evaluations per step.
            window /= 2.0;
        }
    }
    Evaluate(best, out, mode);
}

PathSample SplinePath::Project(const glm::vec3& point, double from, double to, EvaluateMode mode,
                               int subdivisions) const {
    PathSample sample;
    Project(point, sample, from, to, mode, subdivisions);
    return sample;
}

// Percents are fractions of arc length, so no table search is needed: 0.25 to 0.75 of a 20-unit
// path is 10. The order of the limits does not matter.
float SplinePath::CalculateLength(double from, double to) const {
    from = std::isnan(from) ? 0.0 : std::clamp(from, 0.0, 1.0);
    to = std::isnan(to) ? 0.0 : std::clamp(to, 0.0, 1.0);
    return static_cast<float>(Samples().length * std::abs(to - from));
}

// Reads the sample that Rebuild() placed on the control point. An index past the end gives the
// last sample, and an empty path gives 0.
double SplinePath::PointPercent(size_t index) const {
    const Table& t = Samples();
    if (t.percent.empty()) return 0.0;
    const size_t k = std::min(index * static_cast<size_t>(Rate()), t.percent.size() - 1);
    return t.percent[k];
}
