#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/Prefab.h"
#include "platform/data/SceneFile.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

TEST(MeshAssets, BuiltInMeshesAreClosedOrFlatWithOutwardNormals) {
    Scene scene; // the mesh library's
    for (const char* name : {"RunnerBody", "Box", "Cylinder", "Plane", "Sphere"}) {
        SCOPED_TRACE(name);
        const auto mesh = scene.Service<MeshLibrary>().Find(name);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->name, name);
        ASSERT_EQ(mesh->Normals().size(), mesh->positions.size());
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        for (uint32_t i : mesh->indices)
            ASSERT_LT(i, mesh->positions.size());
        const glm::vec3 centre = mesh->GetBounds().center;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const glm::vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                            c = mesh->positions[mesh->indices[i + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(n), 0.0f) << "no degenerate triangles";
            if (std::string(name) == "Plane")
                ASSERT_GT(n.y, 0.0f);
            else
                ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f - centre), 0.0f)
                    << "triangle " << i / 3 << " faces inwards";
        }
        for (const glm::vec3& n : mesh->Normals())
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    const auto body = scene.Service<MeshLibrary>().Find("RunnerBody");
    EXPECT_GE(body->positions.size(), 300u);
    EXPECT_LE(body->positions.size(), 600u);
    EXPECT_NEAR(body->GetBounds().Min().y, 0.0f, 1e-6f);
    EXPECT_EQ(scene.Service<MeshLibrary>().Find("NoSuchMesh"), nullptr);
}

TEST(MeshAssets, RendererBoundsFollowTheTransform) {
    Scene scene;
    GameObject& object = scene.CreateObject("Box");
    object.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    object.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    object.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    object.AddComponent<MeshFilter>().SetMesh(scene.Service<MeshLibrary>().Find("Box"));
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    const Bounds b = renderer.WorldBounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f); // the long side turned onto z
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    object.SetLayer(2);
    EXPECT_EQ(renderer.Layer(), 2);
}

TEST(MeshAssets, DataFilesNameMeshesAndSharedMaterials) {
    const auto dir = std::filesystem::temp_directory_path() / "wr_mesh_assets_test";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "materials.json")
            << R"({ "Jelly": { "color": "#ff8000" }, "Glow": { "unlit": true } })";
    }
    const auto write = [&](const std::string& file, const std::string& objects) {
        std::ofstream(dir / file) << R"({ "settings": {}, "objects": [)" << objects << "] }";
    };
    write("good.json",
          R"({ "name": "A", "components": [ { "type": "MeshFilter", "_mesh": "RunnerBody" },
                                             { "type": "MeshRenderer", "_materials": ["Jelly", "Glow"] } ] },
             { "name": "B", "components": [ { "type": "MeshFilter", "_mesh": "Box" },
                                             { "type": "MeshRenderer", "_materials": ["Jelly"] } ] })");
    Scene scene;
    Assets::SetRoot(scene, dir);
    SceneFile::Load(scene, dir / "good.json");
    MeshRenderer* a = scene.FindObject("A")->GetComponent<MeshRenderer>();
    MeshRenderer* b = scene.FindObject("B")->GetComponent<MeshRenderer>();
    EXPECT_EQ(scene.FindObject("A")->GetComponent<MeshFilter>()->SharedMesh(),
              scene.Service<MeshLibrary>().Find("RunnerBody"));
    ASSERT_EQ(a->Materials().size(), 2u);
    EXPECT_TRUE(a->Materials()[1]->unlit);
    ASSERT_EQ(a->SharedMaterial(), b->SharedMaterial()) << "one shared instance";
    EXPECT_NEAR(a->SharedMaterial()->color.y, 128.0f / 255.0f, 1e-6f);
    a->SharedMaterial()->color = {0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(b->SharedMaterial()->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    const auto json = SceneFile::Write(*scene.FindObject("A"));
    EXPECT_NE(json.dump().find("\"RunnerBody\""), std::string::npos);
    EXPECT_NE(json.dump().find("\"Glow\""), std::string::npos);

    for (const auto& [file, objects, expected] :
         {std::tuple<std::string, std::string, std::string>{
              "mesh.json",
              R"({ "name": "C", "components": [ { "type": "MeshFilter", "_mesh": "Teapot" } ] })",
              "unknown mesh \"Teapot\""},
          {"material.json",
           R"({ "name": "C", "components": [ { "type": "MeshRenderer", "_materials": ["Nope"] } ] })",
           "unknown material \"Nope\""}}) {
        write(file, objects);
        Scene bad;
        Assets::SetRoot(bad, dir);
        try {
            SceneFile::Load(bad, dir / file);
            ADD_FAILURE() << file << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("C"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}
