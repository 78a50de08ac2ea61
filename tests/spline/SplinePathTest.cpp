/*
 * Checks a spline path component as road pieces use it: evaluating by percent, measuring length,
 * projecting points onto it, and loading it from a prefab. A fixture builds paths from world-space
 * control points inside a live scene, and the tests compare the answers with hand-worked geometry
 * or with a brute-force search. Percent here means a fraction of arc length from 0 to 1. The
 * cached and the directly calculated evaluation modes are held to the same expectations on curved
 * and degenerate paths. World and local points are kept apart, since a path must follow its
 * parent's transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/Maths.h"
#include "platform/data/Prefab.h"
#include "platform/scene/Scene.h"
#include "platform/spline/SplinePath.h"

namespace {

// The tolerance applies to each axis on its own, so the distance between the points may reach
// about 1.7 times it. Failures are non-fatal and the remaining axes are still reported.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Each point gets a straight-up normal; a test that needs a tilted one changes it afterwards.
std::vector<ControlPoint> Points(std::initializer_list<glm::vec3> positions) {
    std::vector<ControlPoint> out;
    for (const glm::vec3& p : positions)
        out.push_back({p, {0, 1, 0}});
    return out;
}

// GoogleTest builds a new fixture for each test, so paths never carry over between tests, while
// several can share the scene within one.
struct SplineScene : ::testing::Test {
    Scene scene;
    SplinePath& MakePath(const std::vector<ControlPoint>& worldPoints, bool linear = false) {
        SplinePath& path = scene.CreateObject("path").AddComponent<SplinePath>();
        path.SetLinear(linear);
        path.SetPoints(worldPoints);
        return path;
    }
    // A bend: straight, a curve to the right, straight again.
    SplinePath& MakeBend() {
        return MakePath(Points({{0, 0, 0}, {0, 0, 20}, {5, 0, 35}, {20, 0, 40}, {40, 0, 40}}));
    }
};

TEST_F(SplineScene, StraightPathEvaluatesInProportionToDistance) {
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear);
        // Uneven spacing: percents follow arc length, not the point index.
        SplinePath& path = MakePath(Points({{0, 0, 0}, {0, 0, 10}, {0, 0, 40}, {0, 0, 100}}), linear);
        // The three segments are 10, 30 and 60 long, 100 in all, so the middle half from 0.25 to
        // 0.75 measures 50.
        EXPECT_NEAR(path.CalculateLength(), 100.0f, 1e-3f);
        EXPECT_NEAR(path.CalculateLength(0.25, 0.75), 50.0f, 1e-3f);
        for (double p : {0.0, 0.05, 0.1, 0.3, 0.5, 0.77, 1.0}) {
            const PathSample s = path.Evaluate(p);
            ExpectNear(s.position, {0, 0, 100 * static_cast<float>(p)}, 0.05f);
            ExpectNear(s.forward, {0, 0, 1}, 1e-3f);
            EXPECT_DOUBLE_EQ(s.percent, p);
        }
        // Point 1 lies 10 of 100 units along, hence 0.1, and point 2 lies 40 along, hence 0.4;
        // going by index would give 1/3 and 2/3.
        EXPECT_NEAR(path.PointPercent(1), 0.1, 1e-3);
        EXPECT_NEAR(path.PointPercent(2), 0.4, 1e-3);
        // Percents outside 0 to 1 clamp to the ends instead of extrapolating.
        ExpectNear(path.Evaluate(-1.0).position, {0, 0, 0}, 1e-4f);
        ExpectNear(path.Evaluate(2.0).position, {0, 0, 100}, 1e-4f);
    }
}

TEST_F(SplineScene, CurvePassesThroughItsPointsWithUnitForwardAndLookRotation) {
    SplinePath& path = MakeBend();
    const auto world = path.GetPoints();
    for (size_t i = 0; i < world.size(); ++i)
        ExpectNear(path.Evaluate(path.PointPercent(i)).position, world[i].position, 1e-3f);
    // The step is summed in floating point and may not land exactly on 1.0, so the end is
    // evaluated separately below.
    for (double p = 0.0; p <= 1.0; p += 0.05) {
        for (EvaluateMode mode : {EvaluateMode::Cached, EvaluateMode::Calculate}) {
            const PathSample s = path.Evaluate(p, mode);
            EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-4f);
            // The rotation takes local +z to forward and local +y to up, which only works if the
            // two stay perpendicular.
            ExpectNear(s.rotation * glm::vec3(0, 0, 1), s.forward, 1e-4f);
            ExpectNear(s.rotation * glm::vec3(0, 1, 0), s.up, 1e-3f);
            EXPECT_NEAR(glm::dot(s.up, s.forward), 0.0f, 1e-4f);
        }
    }
    // The road turns right: the end heads along +x.
    ExpectNear(path.Evaluate(1.0).forward, {1, 0, 0}, 0.02f);
    // The ends are about 56.6 apart in a straight line, so a length over 60 shows that the bend is
    // measured.
    EXPECT_GT(path.CalculateLength(), 40.0f + 20.0f);
}

TEST_F(SplineScene, PointsOffThePathProjectToTheNearestPointAndItsPercent) {
    SplinePath& straight = MakePath(Points({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}));
    // On this 100-unit line the free answer is z / 100, then held to the range: z = 80 gives 0.8
    // but a range of 0 to 0.5 stops it at 0.5, and z = 10 gives 0.1 but is raised to 0.2.
    const struct {
        glm::vec3 point;
        double from, to;
        double percent;
    } cases[] = {
        {{5, 0, 30}, 0, 1, 0.3},      {{-3, 2, 71}, 0, 1, 0.71}, {{0, 0, -20}, 0, 1, 0.0},
        {{4, 0, 130}, 0, 1, 1.0},     {{0, 0, 80}, 0, 0.5, 0.5}, {{1, 0, 10}, 0.2, 0.6, 0.2},
        {{1, 0, 45}, 0.6, 0.2, 0.45}, // a reversed range reads as the same range
    };
    for (const auto& c : cases) {
        PathSample s;
        straight.Project(c.point, s, c.from, c.to);
        EXPECT_NEAR(s.percent, c.percent, 1e-4) << c.point.z;
        ExpectNear(s.position, {0, 0, 100 * static_cast<float>(c.percent)}, 0.01f);
    }

    // On a bend the answer matches a dense search of the exact curve.
    SplinePath& bend = MakeBend();
    for (const glm::vec3& point : {glm::vec3(8, 0, 25), glm::vec3(-2, 0, 30), glm::vec3(14, 3, 33)}) {
        // The search steps by 0.00005 in percent, far finer than the 0.002 allowed below, so its
        // own error hardly counts.
        double bestPercent = 0.0;
        float bestDistance = INFINITY;
        for (int i = 0; i <= 20000; ++i) {
            const double p = i / 20000.0;
            const float d = glm::distance(bend.Evaluate(p, EvaluateMode::Calculate).position, point);
            if (d < bestDistance) bestDistance = d, bestPercent = p;
        }
        for (EvaluateMode mode : {EvaluateMode::Cached, EvaluateMode::Calculate}) {
            const PathSample s = bend.Project(point, 0.0, 1.0, mode, 4);
            EXPECT_NEAR(s.percent, bestPercent, 2e-3);
            // The cached table is a polyline a little inside the curve; the exact mode refines onto it.
            const float tolerance = mode == EvaluateMode::Cached ? 0.03f : 0.002f;
            EXPECT_NEAR(glm::distance(s.position, point), bestDistance, tolerance) << static_cast<int>(mode);
        }
    }
}

TEST_F(SplineScene, PathUnderAMovedTurnedParentKeepsItsWorldPoints) {
    // The offset, turn and doubled scale make local and world coordinates differ, so mixing them
    // up anywhere shows.
    GameObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 2, -5});
    parent.GetTransform().SetRotation(Maths::Euler({0, 90, 10}));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = scene.CreateObject("piece", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 3});
    SplinePath& path = child.AddComponent<SplinePath>();
    std::vector<ControlPoint> world = Points({{0, 0, 0}, {0, 0, 20}, {10, 0, 30}});
    // A tilted unit normal must come back with its direction and its length, despite the parent's
    // scale of 2.
    world[1].up = glm::normalize(glm::vec3(0.3f, 1, 0));
    path.SetPoints(world);

    const auto read = path.GetPoints();
    ASSERT_EQ(read.size(), world.size());
    for (size_t i = 0; i < world.size(); ++i) {
        ExpectNear(read[i].position, world[i].position, 1e-4f);
        ExpectNear(read[i].up, world[i].up, 1e-4f);
    }
    ExpectNear(path.Evaluate(0.0).position, world[0].position, 1e-4f);
    ExpectNear(path.Evaluate(1.0).position, world[2].position, 1e-4f);

    // Moving the parent carries the path along: the samples are rebuilt.
    const float length = path.CalculateLength();
    parent.GetTransform().Translate({0, 0, 7});
    ExpectNear(path.Evaluate(1.0).position, world[2].position + glm::vec3(0, 0, 7), 1e-4f);
    ExpectNear(path.GetPoints()[0].position, world[0].position + glm::vec3(0, 0, 7), 1e-4f);
    EXPECT_NEAR(path.CalculateLength(), length, 1e-3f);

    // Replacing the local points directly is seen too.
    auto local = path.LocalPoints();
    // This leaves the points (0, 0, 0) and (0, 0, 20) in world terms. The length is 20 in world
    // units, though the parent's scale makes it only 10 locally.
    local.pop_back();
    path.SetLocalPoints(local);
    EXPECT_EQ(path.GetPoints().size(), 2u);
    EXPECT_NEAR(path.CalculateLength(), 20.0f, 1e-3f);
}

TEST_F(SplineScene, DegeneratePathsGiveFiniteSamples) {
    SplinePath& empty = MakePath({});
    // Moving the object off the origin shows that an empty path answers with its object's
    // position, not with zeros.
    empty.GetTransform().SetPosition({3, 0, 4});
    ExpectNear(empty.Evaluate(0.5).position, {3, 0, 4}, 1e-5f);
    EXPECT_EQ(empty.CalculateLength(), 0.0f);
    EXPECT_EQ(empty.Project({9, 9, 9}).percent, 0.0);

    SplinePath& single = MakePath(Points({{1, 2, 3}}));
    ExpectNear(single.Project({5, 5, 5}).position, {1, 2, 3}, 1e-5f);

    // Repeated and coincident points (a badly joined road) must not turn into NaNs.
    SplinePath& repeated = MakePath(Points({{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {10, 0, 10}, {10, 0, 10}}));
    SplinePath& collapsed = MakePath(Points({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}}));
    for (SplinePath* path : {&repeated, &collapsed})
        for (double p = 0.0; p <= 1.0; p += 0.1)
            for (EvaluateMode mode : {EvaluateMode::Cached, EvaluateMode::Calculate}) {
                const PathSample s = path->Evaluate(p, mode);
                // NaN spreads through addition, so one check on the sum covers all four values.
                EXPECT_FALSE(std::isnan(s.position.x + s.forward.x + s.up.x + s.rotation.w)) << p;
                EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-4f);
            }
    // The distinct points form two legs of 10; the wide tolerance leaves room for how the curve
    // rounds the corner.
    EXPECT_NEAR(repeated.CalculateLength(), 20.0f, 0.5f);
    EXPECT_EQ(collapsed.CalculateLength(), 0.0f);
    EXPECT_FALSE(std::isnan(collapsed.Project({0, 0, 0}).percent));
}

TEST_F(SplineScene, LevelFilesHoldASpline) {
    const auto dir = std::filesystem::temp_directory_path() / "wr_spline_assets";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // prefab is loaded.
    std::ofstream(dir / "road_piece.json") << R"({ "name": "Piece",
        "components": [ { "type": "SplinePath", "_isLinear": true,
            "_controlPoints": [ { "position": [0, 0, 0] }, { "position": [0, 0, 30], "up": [0, 1, 0] } ] } ] })";
    Assets::SetRoot(scene, dir);
    GameObject& piece = scene.Instantiate(Assets::LoadPrefab(scene, "road_piece.json"));
    const SplinePath* path = piece.GetComponent<SplinePath>();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->IsLinear());
    ASSERT_EQ(path->PointCount(), 2u);
    // The first point in the file has no "up", so this value is the loader's default, compared
    // exactly.
    ExpectNear(path->LocalPoints()[0].up, {0, 1, 0}, 0.0f);
    EXPECT_NEAR(path->CalculateLength(), 30.0f, 1e-4f);
    std::filesystem::remove_all(dir);
}

} // namespace
