/*
 * Gives physics tests a scene of their own, short builders for common objects and a way to step
 * time. A test places objects, attaches a StepHook or ContactLog where it needs one, calls Run,
 * and then reads transforms or log entries. The two components are driven by the scene while
 * frames run, so nothing is logged before the first Run.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

// Runs a function in every physics-step moment, before the world advances.
class StepHook : public Component {
public:
    std::function<void()> onStep;
    void OnPhysicsStep() override {
        // Calling an empty std::function throws, so a hook without a function does nothing.
        if (onStep) onStep();
    }
};

// Writes down every contact report it receives, with the step it came in.
class ContactLog : public Component {
public:
    struct Entry {
        std::string kind;
        // Not owned: the pointer is good only while that collider exists, so compare it before
        // destroying objects.
        Collider* other;
        uint64_t step;
        Collision collision;
    };
    std::vector<Entry> entries;
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : entries)
            n += e.kind == kind;
        return n;
    }
    void OnTriggerEntered(Collider& other) override { Add("enter", other); }
    void OnTriggerStaying(Collider& other) override { Add("stay", other); }
    void OnTriggerLeft(Collider& other) override { Add("leave", other); }
    void OnCollision(const Collision& c) override { Add("collision", *c.collider, c); }

private:
    // Trigger reports pass no Collision, so their entries hold a default one; read the normal or
    // collider only from "collision" entries.
    void Add(const char* kind, Collider& other, const Collision& c = {}) {
        entries.push_back({kind, &other, PhysicsWorld::Of(GetScene()).StepCount(), c});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Scene scene;
    // Initialised from scene, so it must stay declared after it. It is a copy and does not follow
    // later changes to the time settings.
    float dt = scene.GetTime().fixedDeltaTime;

    PhysicsWorld& World() { return PhysicsWorld::Of(scene); }

    GameObject& Object(const std::string& name, const glm::vec3& position) {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // A dynamic sphere, gravity off unless asked for.
    RigidBody& Ball(const glm::vec3& position, float radius = 0.5f, bool gravity = false, float mass = 1.0f) {
        GameObject& o = Object("Ball", position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        RigidBody& body = o.AddComponent<RigidBody>();
        body.SetUseGravity(gravity);
        body.SetMass(mass);
        return body;
    }
    // Adds no RigidBody, so the box is static. The object's name follows the trigger flag, and
    // tests may look for "Block" by name.
    BoxCollider& Box(const glm::vec3& position, const glm::vec3& size, bool trigger = false) {
        GameObject& o = Object(trigger ? "Zone" : "Block", position);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
    StepHook& Hook(GameObject& o, std::function<void()> f) {
        auto& hook = o.AddComponent<StepHook>();
        // The function runs during later frames, so whatever it captures by reference must outlive
        // those Run calls.
        hook.onStep = std::move(f);
        return hook;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.RunFixedFrame();
    }
};
