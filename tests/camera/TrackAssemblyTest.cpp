/*
 * Loads small JSON scenes and checks the components that build and dress a road: joining splines,
 * planting objects along one, and turning an object. Each test loads its objects, runs a frame,
 * finds its component by object name and then calls it directly or lets frames pass. Planted
 * objects are read from the Container child that the positioner leaves under its own object.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/CombineSplines.h"
#include "camera/ObjectPositionerOnSopline.h"
#include "camera/Rotator.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "platform/spline/SplinePath.h"
#include "ui/JsonScene.h"

namespace {

// Writes the points as the JSON array that a SplinePath's _controlPoints takes. The text starts as
// "[", so a size above 1 means a point is already in it and a comma is due.
std::string Points(std::initializer_list<glm::vec3> points) {
    std::string s = "[";
    for (const glm::vec3& p : points) {
        if (s.size() > 1) s += ", ";
        s += "{ \"position\": [" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
             std::to_string(p.z) + "] }";
    }
    return s + "]";
}

// Looks only at direct children and passes over those already being destroyed, so a replaced
// container does not count as a second one. EXPECT_EQ does not stop the test, so with none found
// the result is null and callers have to check it before use.
Transform* Container(GameObject& owner) {
    int found = 0;
    Transform* container = nullptr;
    for (size_t i = 0; i < owner.GetTransform().ChildCount(); ++i)
        if (Transform* c = owner.GetTransform().GetChild(i);
            c->GetGameObject().Name() == "Container" && !c->GetGameObject().IsDestroying()) {
            ++found;
            container = c;
        }
    EXPECT_EQ(found, 1) << "exactly one Container under " << owner.Name();
    return container;
}

} // namespace

TEST(TrackAssembly, PiecesOfFourAndFivePointsJoinIntoEightInWorldSpace) {
    Scene scene;
    // The joined road's own object stands elsewhere and is turned: points still land on the pieces.
    LoadObjects(scene, R"([ { "name": "Road", "transform": { "position": [10, 0, 0], "rotation": [0, 90, 0] },
        "components": [ { "type": "CombineSplines", "_splinePaths": ["Road/A", "Road/B"] } ],
        "children": [
          { "name": "A", "transform": { "position": [0, 0, 5] }, "components": [ { "type": "SplinePath", "_controlPoints": )" +
                           Points({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}) + R"( } ] },
          { "name": "B", "components": [ { "type": "SplinePath", "_controlPoints": )" +
                           Points({{1, 0, 30}, {5, 0, 40}, {10, 0, 50}, {15, 0, 60}, {20, 0, 70}}) +
                           R"( } ] } ] } ])");
    scene.RunFixedFrame();
    GameObject& road = *scene.FindObject("Road");
    auto& combine = *road.GetComponent<CombineSplines>();
    // Both pieces' points are taken before joining, to serve as the expected positions afterwards.
    const std::vector<ControlPoint> a =
        road.GetTransform().Find("A")->GetGameObject().GetComponent<SplinePath>()->GetPoints();
    const std::vector<ControlPoint> b =
        road.GetTransform().Find("B")->GetGameObject().GetComponent<SplinePath>()->GetPoints();
    // The road object has no spline until Combine adds one, which lets the later check tell that
    // it was added there.
    ASSERT_EQ(road.GetComponent<SplinePath>(), nullptr);

    combine.Combine();
    SplinePath* joined = combine.GetSplinePath();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined, road.GetComponent<SplinePath>()); // added to the road's own object
    const std::vector<ControlPoint> points = joined->GetPoints();
    // 4 + 5 points give 8, not 9, as the pieces share one point at the joint.
    ASSERT_EQ(points.size(), 8u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(glm::distance(points[i].position, a[i].position), 1e-4f) << i;
    // The shared point is B's first, and A's fourth is dropped. In the road's own space A ends at
    // (0, 0, 35) and B starts at (1, 0, 30), so the two differ and this comparison shows which was
    // kept.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_LT(glm::distance(points[3 + i].position, b[i].position), 1e-4f) << i;

    // Joining again reuses the same spline and gives the same road.
    combine.Combine();
    EXPECT_EQ(combine.GetSplinePath(), joined);
    EXPECT_EQ(joined->GetPoints().size(), 8u);
}

// A straight line 100 long along world forward and a positioner on it with the given fields.
GameObject& Positioner(Scene& scene, const std::string& fields) {
    // The fields are pasted in as raw JSON members behind a comma, so the text needs at least one
    // member and no comma at its end.
    LoadObjects(scene, R"([ { "name": "Line", "components": [ { "type": "SplinePath", "_isLinear": true,
        "_controlPoints": )" +
                           Points({{0, 0, 0}, {0, 0, 100}}) +
                           R"( } ] },
      { "name": "Scatter", "components": [ { "type": "ObjectPositionerOnSopline", "_splinePath": "Line", )" +
                           fields + " } ] } ]");
    scene.RunFixedFrame();
    return *scene.FindObject("Scatter");
}

TEST(Planting, FourObjectsFromPointTwoToPointSixStandAtEvenPercents) {
    Random random(7);
    Scene scene;
    GameObject& scatter =
        Positioner(scene, R"("_objectCount": 4, "_plantingRange": [0.2, 0.6], "_wideProbability": 0,
        "_objects": ["prefabs/rock.json", "prefabs/tree.json"], "_wideObjects": ["prefabs/arch.json"])");
    auto& positioner = *scatter.GetComponent<ObjectPositionerOnSopline>();
    positioner.Create(random);
    Transform* container = Container(scatter);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->ChildCount(), 4u);
    // The range is split by the count and each object stands at the start of its share: (0.6 -
    // 0.2) / 4 = 0.1, so the percents are 0.2, 0.3, 0.4 and 0.5, times the line's 100 units. The
    // range's end, 0.6, gets no object.
    const float expected[] = {20, 30, 40, 50};
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3 p = container->GetChild(i)->Position();
        EXPECT_NEAR(p.z, expected[i], 1e-3f) << i;
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        // A wide probability of 0 must never pick from _wideObjects, though that list has an
        // entry.
        EXPECT_NE(container->GetChild(i)->GetGameObject().Name(), "Arch");
    }
    // Running it again replaces the whole container.
    positioner.Create(random);
    scene.RunFixedFrame();
    // Looked up afresh, because the earlier pointer belongs to the container that was replaced.
    container = Container(scatter);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->ChildCount(), 4u);
}

TEST(Planting, WideObjectsStandExactlyOnTheSplineWithNoOffset) {
    Scene scene;
    GameObject& scatter =
        Positioner(scene, R"("_objectCount": 3, "_plantingRange": [0, 0.9], "_wideProbability": 1,
        "_minOffset": [5, 0, 0], "_maxOffset": [9, 0, 0], "_wideObjects": ["prefabs/arch.json"])");
    scatter.GetComponent<ObjectPositionerOnSopline>()->Create();
    Transform* container = Container(scatter);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->ChildCount(), 3u);
    // The offset fields would move an object 5 to 9 units sideways. With a wide probability of 1
    // each object is a wide one, so x has to stay at 0.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(container->GetChild(i)->Position().x, 0.0f, 1e-4f);
}

TEST(Planting, EmptyTemplateListsOrNoCountPlaceNothing) {
    // The first case has no templates at all. The second asks for wide objects with only the
    // ordinary list filled, and must not fall back to that list. The third has a template but a
    // count of 0.
    for (const std::string fields :
         {R"("_objectCount": 5, "_plantingRange": [0, 1], "_wideProbability": 0)",
          R"("_objectCount": 5, "_plantingRange": [0, 1], "_wideProbability": 1,
                                        "_objects": ["prefabs/rock.json"])",
          R"("_objectCount": 0, "_plantingRange": [0, 1], "_objects": ["prefabs/rock.json"])"}) {
        Scene scene;
        GameObject& scatter = Positioner(scene, fields);
        scatter.GetComponent<ObjectPositionerOnSopline>()->Create();
        Transform* container = Container(scatter);
        // Even with nothing to place, Create leaves an empty container.
        ASSERT_NE(container, nullptr) << fields;
        EXPECT_EQ(container->ChildCount(), 0u) << fields;
    }
}

TEST(TrackRotator, TurnsAgainstTheEnginesPositiveDirectionScaledBySpeedFactor) {
    Scene scene;
    LoadObjects(
        scene,
        R"([ { "name": "Still", "components": [ { "type": "Rotator", "_rotationAnglePerSecond": 90 } ] },
        { "name": "Spin", "components": [ { "type": "Rotator", "_rotationAnglePerSecond": 90, "speedFactor": 0.5 } ] } ])");
    for (int i = 0; i < 61; ++i)
        scene.RunFixedFrame();
    // The angle is checked against the scene's own clock, so the test does not rest on how much
    // time 61 frames make up.
    const float elapsed = static_cast<float>(scene.GetTime().time);
    // Still has 90 degrees a second but no speedFactor, and without one it does not turn.
    EXPECT_NEAR(scene.FindObject("Still")->GetTransform().Forward().x, 0.0f, 1e-6f);
    // -45 degrees a second about up: forward turns towards -x (anticlockwise seen from above).
    const glm::vec3 f = scene.FindObject("Spin")->GetTransform().Forward();
    // atan2 gives -180 to 180 degrees, so the comparison holds only while the object has turned by
    // less than half a turn.
    const float heading = std::atan2(f.x, f.z) * Maths::Rad2Deg;
    EXPECT_NEAR(heading, -45.0f * elapsed, 0.5f);
}
