#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/Maths.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/gl/SceneDrawing.h"
#include "platform/scene/Scene.h"

namespace {
struct CameraFixture : ::testing::Test {
    Scene scene;
    Camera* camera = nullptr;
    void SetUp() override {
        scene.Service<Input>().SetScreenSize(540, 960);
        GameObject& object = scene.CreateObject("Camera");
        object.GetTransform().SetPosition({1.0f, 5.0f, -10.0f});
        object.GetTransform().SetRotation(Maths::Euler({20.0f, 30.0f, 0.0f}));
        camera = &object.AddComponent<Camera>();
    }
    void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};
} // namespace

TEST_F(CameraFixture, RayThroughScreenCentreIsTheViewDirection) {
    const Ray ray = camera->ScreenPointToRay({270.0f, 480.0f, 0.0f});
    ExpectNear(ray.direction, camera->GetTransform().Forward());
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - camera->GetTransform().Position(), camera->GetTransform().Forward()),
                camera->NearClip(), 1e-3f);
}

TEST_F(CameraFixture, LeftHandedScreenAxes) {
    // Looking along +z from the origin, +x is to the right and +y is up on the screen (origin bottom left).
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    const glm::vec3 right = camera->WorldToScreenPoint({2.0f, 0.0f, 10.0f});
    const glm::vec3 up = camera->WorldToScreenPoint({0.0f, 2.0f, 10.0f});
    EXPECT_GT(right.x, 270.0f);
    EXPECT_NEAR(right.y, 480.0f, 1e-2f);
    EXPECT_GT(up.y, 480.0f);
    EXPECT_NEAR(right.z, 10.0f, 1e-4f);
    // The vertical field of view spans the screen height: a point on its top edge maps to the top row.
    const float edge = std::tan(30.0f * Maths::Deg2Rad) * 10.0f;
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, edge, 10.0f}).y, 960.0f, 0.1f);
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTrip) {
    const struct {
        glm::vec3 screen;
    } cases[] = {
        {{0.0f, 0.0f, 5.0f}}, {{540.0f, 960.0f, 50.0f}}, {{100.0f, 700.0f, 0.5f}}, {{270.0f, 480.0f, 12.0f}}};
    for (const auto& c : cases) {
        const glm::vec3 world = camera->ScreenPointToWorldPoint(c.screen);
        ExpectNear(camera->WorldToScreenPoint(world), c.screen, 2e-2f);
        // The world point lies on the ray through the same pixel.
        const Ray ray = camera->ScreenPointToRay(c.screen);
        const glm::vec3 toPoint = glm::normalize(world - ray.origin);
        if (c.screen.z > camera->NearClip() + 0.01f) ExpectNear(toPoint, ray.direction);
    }
}

TEST_F(CameraFixture, MainCameraPrefersTheMarkedOne) {
    EXPECT_EQ(Camera::Main(scene), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
    camera->SetEnabled(true);
    GameObject& other = scene.CreateObject("Second");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), camera);
    camera->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(scene), other.GetComponent<Camera>());
}

TEST_F(CameraFixture, ResizedScreenChangesTheAspect) {
    scene.Service<Input>().SetScreenSize(1920, 1080);
    EXPECT_NEAR(camera->Aspect(), 1920.0f / 1080.0f, 1e-5f);
    const Ray ray = camera->ScreenPointToRay({960.0f, 540.0f, 0.0f});
    ExpectNear(ray.direction, camera->GetTransform().Forward());
}

TEST_F(CameraFixture, ViewVolumeTestKeepsWhatTheCameraSees) {
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    const glm::mat4 vp = camera->ViewProjection();
    const struct {
        Bounds box;
        bool visible;
    } cases[] = {
        {{{0, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},    // straight ahead
        {{{0, 0, -10}, {0.5f, 0.5f, 0.5f}}, false},  // behind
        {{{50, 0, 10}, {0.5f, 0.5f, 0.5f}}, false},  // far to the right
        {{{0, 0, 2000}, {0.5f, 0.5f, 0.5f}}, false}, // beyond the far plane
        {{{0, 0, -1}, {0.5f, 0.5f, 2.0f}}, true},    // reaches from behind into view
        {{{8, 0, 10}, {6.0f, 0.5f, 0.5f}}, true},    // partly inside the right edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneDrawing::InView(vp, c.box), c.visible) << c.box.center.x << " " << c.box.center.z;
}
