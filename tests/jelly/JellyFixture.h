#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "jelly/Jelly.h"
#include "jelly/JellyJobManager.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

// A headless scene with helpers to place jelly bodies and a batch manager.
class JellyScene : public ::testing::Test {
protected:
    Scene scene;

    std::shared_ptr<Mesh> Runner() { return scene.Service<MeshLibrary>().Find("RunnerBody"); }

    // An object showing `mesh` with a renderer; a Jelly is added when `jelly` is set.
    Jelly* AddBody(const std::string& name, std::shared_ptr<Mesh> mesh, bool parallel,
                   const glm::vec3& position = glm::vec3(0.0f)) {
        GameObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<MeshFilter>().SetMesh(std::move(mesh));
        object.AddComponent<MeshRenderer>();
        Jelly& jelly = object.AddComponent<Jelly>();
        // Set before any frame runs, since a body joins its batch during its first update.
        jelly.isParallel = parallel;
        return &jelly;
    }

    // The reference mesh is the runner body unless another is given.
    JellyJobManager& AddManager(std::shared_ptr<Mesh> reference = nullptr, const std::string& name = "Jellies") {
        GameObject& object = scene.CreateObject(name);
        JellyJobManager& manager = object.AddComponent<JellyJobManager>();
        manager.SetReferenceMesh(reference ? std::move(reference) : Runner());
        return manager;
    }

    // A single NaN or infinity gives false; an empty list passes.
    static bool AllFinite(const std::vector<glm::vec3>& points) {
        for (const glm::vec3& p : points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        return true;
    }
};
